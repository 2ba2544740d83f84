#pragma once

#include "gui/table/TLibraryTreeDlg.h"

#include <optional>

class QPlainTextEdit;

namespace tessel {

class CellGridView;
class Workbook;

/**
 * "相关条文": the rules library. The text box holds the rule text, stored on every change; the
 * grid shows the rule's attached workbook, stored into the rule when it loses the focus (and when
 * the dialog closes). "导入Cell" opens a workbook file in the grid. As a picker it gives the
 * focused rule.
 */
class TRuleListDlg : public TLibraryTreeDlg
{
    Q_OBJECT
public:
    TRuleListDlg(ContentLibrary &library, const QString &onlyItem = {}, QWidget *parent = nullptr);
    ~TRuleListDlg() override;
    Workbook *ruleWorkbook() const { return m_book; }
    QPlainTextEdit *ruleText() const { return m_text; }
    static std::optional<QString> pick(QWidget *parent, ContentLibrary &library,
                                       const QString &onlyItem = {});

protected:
    void itemEntered(const QString &id) override;
    void itemLeft(const QString &id) override;

private:
    void importWorkbook();

    QPlainTextEdit *m_text = nullptr;
    CellGridView *m_grid = nullptr;
    Workbook *m_book = nullptr;
    QString m_itemId;
    bool m_filling = false;
};

} // namespace tessel

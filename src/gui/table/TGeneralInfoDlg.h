#pragma once

#include "gui/table/TLibraryTreeDlg.h"

#include <optional>

class QPlainTextEdit;

namespace tessel {

/**
 * "通用信息": the general-information library, its values one per line in a text box that is
 * written back on every change. As a picker it gives the focused item, but only when its values
 * are not blank.
 */
class TGeneralInfoDlg : public TLibraryTreeDlg
{
    Q_OBJECT
public:
    TGeneralInfoDlg(ContentLibrary &library, const QString &onlyItem = {}, QWidget *parent = nullptr);
    QPlainTextEdit *valuesBox() const { return m_values; }
    // The picked item's identifier.
    static std::optional<QString> pick(QWidget *parent, ContentLibrary &library, int kind,
                                       const QString &onlyItem = {});

protected:
    TGeneralInfoDlg(ContentLibrary &library, int kind, const QString &caption, const QString &onlyItem,
                    QWidget *parent);
    void itemEntered(const QString &id) override;

private:
    QPlainTextEdit *m_values = nullptr;
    QString m_itemId;
    bool m_filling = false;
};

} // namespace tessel

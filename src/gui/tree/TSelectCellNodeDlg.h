#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QListWidget;
class QPlainTextEdit;

namespace tessel {

class SymbolPicker;

/**
 * The name-list dialog ("批量创建表格"): up to MaxLines names, one a line, with the symbol pages
 * and the frequently used locations. Confirming adds the lines to the frequently used
 * locations of Setting.ini.
 */
class TSelectCellNodeDlg : public TBaseDlg
{
    Q_OBJECT
public:
    static constexpr int MaxLines = 15;
    enum Mode { PlainNames = 0, TableNames = 1, Locations = 2 };

    TSelectCellNodeDlg(int mode, const QString &settingIni, QWidget *parent = nullptr);

    QStringList lines() const;
    QPlainTextEdit *textBox() const { return m_text; }
    SymbolPicker *symbols() const { return m_symbols; }
    QListWidget *locations() const { return m_locations; }

    // The entered lines, or nothing when cancelled.
    static std::optional<QStringList> getNames(QWidget *parent, int mode, const QString &settingIni);

    void accept() override;

private:
    void limitLines();

    QString m_settingIni;
    QPlainTextEdit *m_text = nullptr;
    SymbolPicker *m_symbols = nullptr;
    QListWidget *m_locations = nullptr;
};

} // namespace tessel

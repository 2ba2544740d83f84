#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QLineEdit;
class QListWidget;

namespace tessel {

class SymbolPicker;

/**
 * The naming dialog ("命名"): the prompt as its heading, the name in an edit box, symbol pages
 * whose symbols are appended when clicked, and the common locations appended on a double click.
 */
class TRenameDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TRenameDlg(const QString &prompt, const QString &currentName, const QString &settingIni, QWidget *parent = nullptr);

    QString name() const;
    QLineEdit *nameEdit() const { return m_name; }
    SymbolPicker *symbols() const { return m_symbols; }
    QListWidget *locations() const { return m_locations; }

    // The edited name, or nothing when cancelled.
    static std::optional<QString> getName(QWidget *parent, const QString &prompt, const QString &currentName,
                                          const QString &settingIni);

private:
    QLineEdit *m_name = nullptr;
    SymbolPicker *m_symbols = nullptr;
    QListWidget *m_locations = nullptr;
};

} // namespace tessel

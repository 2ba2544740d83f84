/*
 * Builds a naming dialog. It has an edit box for the name, a symbol picker loaded from the
 * settings file's naming pages, and an extra tab that lists the common locations from the same
 * file. Clicking a symbol or double-clicking a location inserts its text into the edit box.
 * getName runs the dialog modally and returns the edit box text only when the dialog is accepted.
 */
#include "gui/table/TRenameDlg.h"

#include "core/table/SymbolPages.h"
#include "gui/workbook/DialogButtons.h"
#include "gui/table/SymbolPicker.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessel {

TRenameDlg::TRenameDlg(const QString &prompt, const QString &currentName, const QString &settingIni, QWidget *parent)
    : TBaseDlg(parent)
{
    setWindowTitle(QStringLiteral("命名"));
    setHeaderTitle(prompt);
    m_name = new QLineEdit(currentName, this);
    m_name->setObjectName(QStringLiteral("edtName"));
    contentLayout()->addWidget(m_name);

    m_symbols = new SymbolPicker(SymbolPages::load(settingIni, SymbolPages::Dialog::Naming), this);
    // QLineEdit::insert replaces any selected text; otherwise it inserts at the cursor, so the
    // inserted text need not land at the end.
    connect(m_symbols, &SymbolPicker::symbolClicked, this, [this](const QString &symbol) { m_name->insert(symbol); });
    m_locations = new QListWidget(this);
    m_locations->addItems(SymbolPages::commonLocations(settingIni));
    connect(m_locations, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { m_name->insert(item->text()); });
    m_symbols->tabs()->addTab(m_locations, QStringLiteral("常用部位"));
    contentLayout()->addWidget(m_symbols, 1);

    DialogButtons::add(this, contentLayout());
    // The name box gets the focus, so typing starts there and not in the symbol pages.
    m_name->setFocus();
    resize(560, 380);
}

QString TRenameDlg::name() const
{
    return m_name->text();
}

std::optional<QString> TRenameDlg::getName(QWidget *parent, const QString &prompt, const QString &currentName,
                                           const QString &settingIni)
{
    TRenameDlg dialog(prompt, currentName, settingIni, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

} // namespace tessel

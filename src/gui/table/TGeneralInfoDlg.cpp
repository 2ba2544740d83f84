/*
 * Lists the content items of a library kind in a tree and edits the values of the entered item as
 * text, one item per line. Every text change is written straight into the library for the entered
 * id, except while itemEntered fills the editor. pick() runs the dialog modally and returns the
 * focused id only when it has values.
 */
#include "gui/table/TGeneralInfoDlg.h"

#include "gui/table/TSystemInfoDlg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace tessel {

TGeneralInfoDlg::TGeneralInfoDlg(ContentLibrary &library, const QString &onlyItem, QWidget *parent)
    : TGeneralInfoDlg(library, ContentLibrary::General, QStringLiteral("通用信息"), onlyItem, parent)
{}

TGeneralInfoDlg::TGeneralInfoDlg(ContentLibrary &library, int kind, const QString &caption,
                                 const QString &onlyItem, QWidget *parent)
    : TLibraryTreeDlg(library, kind, caption, onlyItem, parent)
{
    // The object name follows the kind, so a System dialog built through this constructor is named
    // like TSystemInfoDlg.
    setObjectName(kind == ContentLibrary::System ? QStringLiteral("TSystemInfoDlg")
                                                 : QStringLiteral("TGeneralInfoDlg"));
    m_values = new QPlainTextEdit(this);
    m_values->setObjectName(QStringLiteral("memValues"));
    // Stays disabled until itemEntered is given a non-empty id.
    m_values->setEnabled(false);
    panelLayout()->addWidget(new QLabel(QStringLiteral("内容（每行一项）："), this));
    panelLayout()->addWidget(m_values);
    connect(m_values, &QPlainTextEdit::textChanged, this, [this] {
        // The m_filling check keeps the text set by itemEntered from being written back to the
        // library.
        if (!m_filling && !m_itemId.isEmpty())
            this->library().setValuesText(m_itemId, m_values->toPlainText());
    });
}

void TGeneralInfoDlg::itemEntered(const QString &id)
{
    m_itemId = id;
    m_filling = true;
    // An empty id clears and disables the editor; m_filling is raised around setPlainText so the
    // textChanged handler stores nothing.
    m_values->setPlainText(id.isEmpty() ? QString() : library().valuesText(id));
    m_values->setEnabled(!id.isEmpty());
    m_filling = false;
}

std::optional<QString> TGeneralInfoDlg::pick(QWidget *parent, ContentLibrary &library, int kind,
                                             const QString &onlyItem)
{
    std::unique_ptr<TGeneralInfoDlg> dialog;
    if (kind == ContentLibrary::System)
        dialog = std::make_unique<TSystemInfoDlg>(library, onlyItem, parent);
    else
        dialog = std::make_unique<TGeneralInfoDlg>(library, onlyItem, parent);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QString id = dialog->focusedId();
    // Cancel, no focused item, or values that are blank after trimming all give nullopt.
    if (id.isEmpty() || library.valuesText(id).trimmed().isEmpty())
        return std::nullopt;
    return id;
}

} // namespace tessel

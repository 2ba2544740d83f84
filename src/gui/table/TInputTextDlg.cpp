/*
 * Edits a list of strings as one plain-text block: the lines are joined with newlines on the way
 * in and split on newlines on the way out.
 */
#include "gui/table/TInputTextDlg.h"

#include "gui/workbook/DialogButtons.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tessel {

TInputTextDlg::TInputTextDlg(const QStringList &lines, QWidget *parent) : TBaseDlg(parent)
{
    setWindowTitle(QStringLiteral("文本输入框"));
    setHeaderTitle(QStringLiteral("文本输入框"));
    m_text = new QPlainTextEdit(lines.join(u'\n'), this);
    contentLayout()->addWidget(m_text, 1);
    DialogButtons::add(this, contentLayout());
    resize(420, 320);
}

QStringList TInputTextDlg::lines() const
{
    // Empty text gives a list with one empty string, and a trailing newline adds an empty last
    // entry.
    return m_text->toPlainText().split(u'\n');
}

std::optional<QStringList> TInputTextDlg::getLines(QWidget *parent, const QStringList &lines)
{
    TInputTextDlg dialog(lines, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.lines();
}

} // namespace tessel

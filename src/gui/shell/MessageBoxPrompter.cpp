/*
 * Implements Prompter with static QMessageBox and QFileDialog calls, all parented to m_parent so
 * each is modal over it. warn and error share one title and differ only in the icon. ask
 * translates the abstract button set into standard buttons and the clicked button back into an
 * Answer, and both file pickers convert the pipe-separated filter format first.
 */
#include "gui/shell/MessageBoxPrompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tessel {

namespace {
const QString InfoTitle = QStringLiteral("信息提示");
const QString ErrorTitle = QStringLiteral("错误提示");
const QString QuestionTitle = QStringLiteral("确认提示");
} // namespace

void MessageBoxPrompter::inform(const QString &text)
{
    QMessageBox::information(m_parent, InfoTitle, text);
}

void MessageBoxPrompter::warn(const QString &text)
{
    QMessageBox::warning(m_parent, ErrorTitle, text);
}

void MessageBoxPrompter::error(const QString &text)
{
    QMessageBox::critical(m_parent, ErrorTitle, text);
}

Prompter::Answer MessageBoxPrompter::ask(const QString &question, Buttons buttons)
{
    QMessageBox::StandardButtons standard;
    // Every Buttons value is listed, so standard is always set before use.
    switch (buttons) {
    case Buttons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    switch (QMessageBox::question(m_parent, QuestionTitle, question, standard)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    // Covers Cancel and any other result, such as dismissing the box; a YesNo box has no Cancel,
    // so its fallback is No, while OkCancel and YesNoCancel fall back to Cancel.
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString MessageBoxPrompter::pickSaveFile(const QString &title, const QString &startPath,
                                         const QString &filter)
{
    // Overwriting is asked by the caller with the system's own question.
    return QFileDialog::getSaveFileName(m_parent, title, startPath, dialogFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString MessageBoxPrompter::pickOpenFile(const QString &title, const QString &startPath,
                                         const QString &filter)
{
    // Unlike saving, opening keeps the dialog's default options.
    return QFileDialog::getOpenFileName(m_parent, title, startPath, dialogFilter(filter));
}

// Parts are taken in label/pattern pairs, and a trailing unpaired part is dropped. Example:
// "Images|*.png;*.jpg|All|*.*" becomes "Images (*.png *.jpg);;All (*.*)". An empty filter splits
// into one part, yields no pairs and returns an empty string.
QString MessageBoxPrompter::dialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // The pattern is copied before replace, because replace changes the string in place and at()
    // returns a const reference.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts.at(i) + QStringLiteral(" (") +
                       QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

} // namespace tessel

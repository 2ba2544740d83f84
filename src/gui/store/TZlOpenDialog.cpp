/*
 * Extends Qt's non-native file dialog with a right-hand panel. A read-only preview is filled from
 * ProjectPreview whenever the current file changes, and a folder combo box lists the entries kept
 * in m_shortcutFolders, which also feed the sidebar. chooseFile wraps exec() and returns the first
 * selected file.
 */
#include "gui/store/TZlOpenDialog.h"

#include "core/store/ProjectPreview.h"
#include "gui/shell/MessageBoxPrompter.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace tessel {

TZlOpenDialog::TZlOpenDialog(QWidget *parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("TZlOpenDialog"));
    // The preview panel needs Qt's own dialog; the platform's cannot be extended.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);

    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("文件属性:"), panel));
    m_preview = new QPlainTextEdit(panel);
    m_preview->setReadOnly(true);
    m_preview->setToolTip(QStringLiteral("文件版本与文件信息"));
    m_preview->setMinimumWidth(220);
    column->addWidget(m_preview, 1);
    column->addWidget(new QLabel(QStringLiteral("目录:"), panel));
    m_folders = new QComboBox(panel);
    m_folders->setToolTip(QStringLiteral("直接打开选择的目录。"));
    column->addWidget(m_folders);
    // The panel goes into a new column to the right of the dialog's grid and spans all of its
    // rows; if the layout is not a QGridLayout, the panel is left out of the layout.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);

    connect(this, &QFileDialog::currentChanged, this, &TZlOpenDialog::showPreview);
    connect(m_folders, &QComboBox::activated, this, &TZlOpenDialog::goToShortcutFolder);
}

void TZlOpenDialog::setShortcutFolders(const QList<QPair<QString, QString>> &folders)
{
    m_shortcutFolders = folders;
    m_folders->clear();
    QList<QUrl> sidebar;
    for (const auto &[name, path] : folders) {
        m_folders->addItem(name, path);
        // Only existing folders become sidebar entries, but every entry goes into the combo box,
        // so its indexes stay aligned with m_shortcutFolders.
        if (QFileInfo(path).isDir())
            sidebar << QUrl::fromLocalFile(path);
    }
    setSidebarUrls(sidebar);
}

void TZlOpenDialog::setFilterText(const QString &filter)
{
    setNameFilter(MessageBoxPrompter::dialogFilter(filter));
}

void TZlOpenDialog::goToShortcutFolder(int index)
{
    // Out-of-range indexes and paths that are no longer folders are ignored, which leaves the
    // current directory unchanged.
    if (index < 0 || index >= m_shortcutFolders.size())
        return;
    const QString path = m_shortcutFolders.at(index).second;
    if (!QFileInfo(path).isDir())
        return;
    setDirectory(path);
}

void TZlOpenDialog::showPreview(const QString &path)
{
    m_preview->clear();
    // Directories and empty paths leave the preview empty.
    if (QFileInfo(path).isFile())
        m_preview->setPlainText(ProjectPreview::lines(path).join(QLatin1Char('\n')));
}

QString TZlOpenDialog::previewText() const
{
    return m_preview->toPlainText();
}

QString TZlOpenDialog::chooseFile()
{
    // A cancelled dialog or an empty selection gives an empty text.
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return {};
    return selectedFiles().constFirst();
}

} // namespace tessel

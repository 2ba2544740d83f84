#pragma once

#include <QFileDialog>
#include <QList>
#include <QPair>

class QComboBox;
class QPlainTextEdit;

namespace tessel {

/**
 * The open dialog for project files: a file dialog with a panel on its right that previews the
 * selected file's versions and template type, and a list of shortcut folders ("目录:") that
 * jumps to the chosen folder.
 */
class TZlOpenDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit TZlOpenDialog(QWidget *parent = nullptr);

    // Display name and path of each shortcut folder, in list order.
    void setShortcutFolders(const QList<QPair<QString, QString>> &folders);
    // "资料文件|*.zlpk" style filter.
    void setFilterText(const QString &filter);
    // Runs the dialog; the chosen file or an empty text.
    QString chooseFile();
    QString previewText() const;
    QComboBox *folderList() const { return m_folders; }

    void showPreview(const QString &path);
    void goToShortcutFolder(int index);

private:
    QPlainTextEdit *m_preview = nullptr;
    QComboBox *m_folders = nullptr;
    QList<QPair<QString, QString>> m_shortcutFolders;
};

} // namespace tessel

#pragma once

#include "core/records/DiaryFolder.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tessel {

class DbConnection;
class Prompter;

/**
 * The diary window ("施工日志"): modeless, on top, one for the whole program. Page "修改记录"
 * lists the tables of the active project edited in a date range (double-click goes there);
 * page "施工日志" lists the diary entries with 新建, 删除, 重命名 and 查看. Both lists are
 * filled again every time the window is shown.
 *
 * The window knows no project window: the caller gives it the active project's connection
 * through a provider and listens to goToNodeRequested(); it also supplies the naming dialog.
 */
class TDiaryDlg : public QDialog
{
    Q_OBJECT
public:
    using ConnectionProvider = std::function<const DbConnection *()>;
    using NameAsker =
        std::function<std::optional<QString>(QWidget *parent, const QString &prompt, const QString &current)>;
    static inline const QString RenamePrompt = QStringLiteral("请输入施工日志名称");
    static inline const QString RangeMessage = QStringLiteral("起始日期应小于截止日期");

    TDiaryDlg(const QString &programDir, const QString &templatePath, const QString &userDir,
              Prompter &prompter, QWidget *parent = nullptr);

    void setConnectionProvider(ConnectionProvider provider) { m_connection = std::move(provider); }
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }

    const DiaryFolder &folder() const { return m_folder; }
    QTabWidget *pages() const { return m_pages; }
    QTreeWidget *editRecords() const { return m_records; }
    QListWidget *entries() const { return m_entries; }
    QLineEdit *fromDate() const { return m_from; }
    QLineEdit *toDate() const { return m_to; }
    QPushButton *button(const QString &caption) const;

    void fillEntries();
    void search();
    void listRange(const QDate &from, const QDate &to);
    void newEntry();
    void viewEntry();
    void deleteEntry();
    void renameEntry();
    void openRecord(int row);

signals:
    void goToNodeRequested(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool openEditor(const QString &displayName);
    QString focusedEntry() const;

    DiaryFolder m_folder;
    QString m_templatePath;
    QString m_userDir;
    Prompter &m_prompter;
    ConnectionProvider m_connection;
    NameAsker m_askName;
    QTabWidget *m_pages = nullptr;
    QTreeWidget *m_records = nullptr;
    QListWidget *m_entries = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace tessel

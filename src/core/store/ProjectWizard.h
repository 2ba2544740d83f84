#pragma once

#include "core/store/NodeRow.h"

#include "core/shell/FileLock.h"
#include "core/store/DbConnection.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace tessel {

class Progress;
class Prompter;

/** One project information row: the library item's name, the value typed for it, its identifier. */
struct ProjectInfoItem
{
    QString name;
    QString value;
    QString id;
};

/**
 * The work of the new-project wizard, without any window: a working copy of the chosen template
 * (the wizard file, in the program temp directory) that every step changes, its structure, the
 * project information rows from the library, and the writing of the finished project.
 *
 * Use: start() with a template, loadStructure(), loadInformation() from the library, setValue()
 * as values are typed, then finish() with the tick state of every structure node (in nodes()
 * order; the tick rules themselves are TickTree's). The wizard file is this object's own: it is
 * locked while the object holds it and deleted with it.
 */
class ProjectWizard
{
public:
    static inline const QString UnnamedProject = QStringLiteral("未命名工程");

    enum class StartStatus { Started, TemplateMissing, CopyFailed, BadFormat };
    enum class FinishStatus { Created, Stayed, Failed };
    struct FinishResult
    {
        FinishStatus status = FinishStatus::Failed;
        QString path;  // the created project
        QString error; // why writing failed
    };

    ProjectWizard(const QString &tempDir, const QString &userDir);
    ~ProjectWizard();
    ProjectWizard(const ProjectWizard &) = delete;
    ProjectWizard &operator=(const ProjectWizard &) = delete;

    // temp dir + time tag + "未命名工程.tmp".
    static QString wizardFilePathFor(const QString &tempDir, const QDateTime &now);
    // The clock of wizard file names (tests pin it to meet a leftover).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Makes the wizard file from a template, replacing this wizard's previous one. A leftover
    // at the wizard file's name is deleted unless someone holds it; then another name is used.
    StartStatus start(const QString &templatePath);
    bool isStarted() const { return m_db.isOpen(); }
    QString wizardFilePath() const { return m_wizardFile; }
    DbConnection &connection() { return m_db; }

    // Deletes the nodes hidden in the template for good (with their per-table rows) and reads
    // the remaining structure as a tree.
    bool loadStructure(Progress *progress = nullptr);
    const QList<NodeRow> &nodes() const { return m_nodes; }
    QList<int> parents() const;

    // The project information items of the library (kind 4, in library order).
    bool loadInformation(const DbConnection &library);
    // The suggested values of one library item, in order.
    static QStringList valueOptions(const DbConnection &library, const QString &itemId);
    const QList<ProjectInfoItem> &information() const { return m_items; }
    // Index of the item of that name, -1 when there is none.
    int findItem(const QString &name) const;
    // Keeps the value in the list and writes it to the wizard file's project information;
    // false with the engine's text when the file refuses it (the value stays in the list).
    bool setValue(int row, const QString &value, QString *error = nullptr);

    // Marks every unticked node hidden; `ticked` follows nodes().
    bool saveSelection(const QList<bool> &ticked, Progress *progress = nullptr);
    // Replaces the wizard file's project information with the list, in list order.
    bool saveInformation(Progress *progress = nullptr);
    // Where the project goes: the chosen target when there is one, else the user directory +
    // the project name (the trimmed first value, or "未命名工程", which is then written back
    // into the first row) with the extension ".zlpk".
    QString resultPath();
    // A target chosen by the user (save dialog, command line) instead of the name rule.
    void setResultPath(const QString &path) { m_chosenPath = path; }
    // Copies the wizard file to `target` atomically and deletes the wizard file.
    bool writeResult(const QString &target, QString *error = nullptr);

    // "完成": saves the selection and the information and writes the project. An existing
    // project is only replaced when the prompter says yes; otherwise a save dialog offers
    // another name (then everything runs again) and cancelling it stays in the wizard.
    FinishResult finish(const QList<bool> &ticked, Prompter &prompter, Progress *progress = nullptr);

    // Closes and deletes the wizard file.
    void discard();

    // The name a project name gets as a file name: characters no file name may hold become "_".
    static QString fileNameOf(const QString &projectName);

private:
    void deleteHiddenNodes();

    QString m_tempDir;
    QString m_userDir;
    QString m_wizardFile;
    QString m_chosenPath;
    DbConnection m_db;
    FileLock m_lock;
    QList<NodeRow> m_nodes;
    QList<ProjectInfoItem> m_items;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

} // namespace tessel

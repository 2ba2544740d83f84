/*
 * Builds a new project from a template through a private working copy in the temp folder. start()
 * locks the copy and opens it as m_db. loadStructure() deletes the nodes hidden in the template
 * and reads the node tree. loadInformation() and setValue() fill the information rows from the
 * library and write typed values into the copy. finish() rewrites visibility and information,
 * settles the target path with the prompter and writes the copy out. m_db, m_lock and m_wizardFile
 * live and die together in discard(), which the destructor also runs.
 */
#include "core/store/ProjectWizard.h"

#include "core/store/NodeStore.h"
#include "core/store/OpenProjects.h"

#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/SafeFile.h"
#include "core/shell/ShellUtils.h"
#include "core/store/NodeRows.h"
#include "core/store/PositionCodeTree.h"
#include "core/store/ProjectFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace tessel {

namespace {
// The error writeResult() gives before start() has succeeded or after discard().
const QString NoWorkingCopy = QStringLiteral("the wizard has no working copy of a template");
} // namespace

ProjectWizard::ProjectWizard(const QString &tempDir, const QString &userDir)
    : m_tempDir(tempDir), m_userDir(userDir)
{}

ProjectWizard::~ProjectWizard()
{
    // The working copy is closed, unlocked and deleted with the object.
    discard();
}

QString ProjectWizard::wizardFilePathFor(const QString &tempDir, const QDateTime &now)
{
    // Example: tempDir "/t" gives "/t/" + time tag + UnnamedProject + ".tmp"; m_clock supplies the
    // time.
    return ShellUtils::withTrailingSeparator(tempDir) + ShellUtils::timeTag(now) + UnnamedProject +
           QStringLiteral(".tmp");
}

void ProjectWizard::discard()
{
    // The connection is closed and the lock released before the file is removed, so neither still
    // holds it when it goes.
    m_db.close();
    m_lock.release();
    // Empty before start() and after an earlier discard(), so calling discard() twice removes
    // nothing the second time.
    if (!m_wizardFile.isEmpty())
        QFile::remove(m_wizardFile);
    m_wizardFile.clear();
    m_nodes.clear();
}

ProjectWizard::StartStatus ProjectWizard::start(const QString &templatePath)
{
    // Checked before discard(), so a missing template leaves the current working copy untouched.
    if (!QFileInfo(templatePath).isFile())
        return StartStatus::TemplateMissing;
    discard();
    ShellUtils::ensureFolder(m_tempDir);
    QString path = wizardFilePathFor(m_tempDir, m_clock());
    // A held name gets "-" plus the first 8 characters of a new id before ".tmp", so two wizards
    // started in the same time tag get different files.
    if (ShellUtils::fileInUse(path)) {
        // Another wizard (maybe in another process) still works on a file of this name.
        path = ProjectFileName::replaceExtension(path,
                                                 u'-' + ShellUtils::newId().left(8) + QStringLiteral(".tmp"));
    } else {
        // An unheld leftover is removed because QFile::copy() refuses to overwrite an existing
        // file.
        QFile::remove(path);
    }
    // The lock is taken before the copy. m_wizardFile is still empty here, so the lock is released
    // directly instead of through discard().
    if (!m_lock.acquire(path) || !QFile::copy(templatePath, path)) {
        m_lock.release();
        return StartStatus::CopyFailed;
    }
    m_wizardFile = path;
    // Templates may be installed read-only; the copy is ours to change.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    // m_wizardFile is set by now, so discard() deletes the copy of a file that is not a project
    // database.
    if (!m_db.open(path) || !NodeStore::isProjectDatabase(m_db)) {
        discard();
        return StartStatus::BadFormat;
    }
    return StartStatus::Started;
}

void ProjectWizard::deleteHiddenNodes()
{
    // The hidden ids are read before the transaction. Each node's per-table rows go first, then
    // the nodes themselves.
    NodeStore store(m_db);
    const QStringList hidden = store.hiddenIds();
    DbTransaction transaction(m_db);
    // Their bindings, drawings and settings would only be dead weight in the new project.
    for (const QString &id : hidden)
        NodeRows::remove(m_db, id);
    // Nothing is committed unless removing the hidden nodes succeeds.
    if (store.removeHidden())
        transaction.commit();
}

bool ProjectWizard::loadStructure(Progress *progress)
{
    // Cleared first, so a failed load leaves an empty list rather than a stale one.
    m_nodes.clear();
    if (!isStarted())
        return false;
    // Hidden nodes are deleted for good. Calling this after saveSelection() therefore also deletes
    // the nodes just unticked.
    deleteHiddenNodes();
    if (!NodeStore(m_db).rows(NodeStore::Selection::All, m_nodes))
        return false;
    // attach() links the rows into a tree by their position codes and reports through progress.
    PositionCodeTree::attach(m_nodes, progress, QStringLiteral("正在装载项目结构..."));
    return true;
}

QList<int> ProjectWizard::parents() const
{
    // One entry per node, in nodes() order, as attach() left node.parent.
    QList<int> parent;
    parent.reserve(m_nodes.size());
    for (const NodeRow &node : m_nodes)
        parent << node.parent;
    return parent;
}

bool ProjectWizard::loadInformation(const DbConnection &library)
{
    // Cleared even when the query below fails.
    m_items.clear();
    QSqlQuery query;
    if (!library.select(query,
                        QStringLiteral("select coin_ContentInfoID, coin_Name, coin_memo from zl_ContentInfo "
                                       "where coin_Type = 4 order by coin_Iorder")))
        return false;
    // Columns are 0 id, 1 name, 2 memo. The memo becomes the item's starting value, and the id is
    // stored upper-case.
    while (query.next())
        m_items << ProjectInfoItem{query.value(1).toString(), query.value(2).toString(),
                                   query.value(0).toString().toUpper()};
    return true;
}

QStringList ProjectWizard::valueOptions(const DbConnection &library, const QString &itemId)
{
    QStringList values;
    QSqlQuery query;
    if (!library.select(query,
                        QStringLiteral("select copr_Value from zl_ContentProperty where copr_ContentInfoID = "
                                       "? order by copr_Iorder"),
                        {itemId}))
        return values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

int ProjectWizard::findItem(const QString &name) const
{
    // A linear search; with duplicate names the first match wins.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).name == name)
            return int(i);
    }
    return -1;
}

bool ProjectWizard::setValue(int row, const QString &value, QString *error)
{
    // An out-of-range row changes nothing and leaves error untouched.
    if (row < 0 || row >= m_items.size())
        return false;
    // Kept before the write, so the list still holds the value if the update fails;
    // saveInformation() later writes every row from the list.
    m_items[row].value = value;
    if (m_db.execute(QStringLiteral("update zl_ProjectInfo set prin_Memo = ? where prin_ProjectInfoID = ?"),
                     {value, m_items.at(row).id}))
        return true;
    if (error)
        *error = m_db.lastError();
    return false;
}

bool ProjectWizard::saveSelection(const QList<bool> &ticked, Progress *progress)
{
    // ticked must hold one flag per node in nodes() order. A size mismatch fails before anything
    // is written.
    if (!isStarted() || ticked.size() != m_nodes.size())
        return false;
    if (progress)
        progress->begin(QStringLiteral("正在保存选择节点..."), int(m_nodes.size()));
    DbTransaction transaction(m_db);
    // If no transaction could start, ok is false, so the loop and the commit are both skipped.
    bool ok = transaction.isActive();
    // Every node is written, not only the unticked ones: a node ticked again after an earlier
    // "完成" that stayed in the wizard must come back.
    for (qsizetype i = 0; ok && i < m_nodes.size(); ++i) {
        if (progress)
            progress->step(m_nodes.at(i).name);
        // The first failure ends the loop and skips the commit.
        ok = NodeStore(m_db).setVisible(m_nodes.at(i).id, ticked.at(i));
    }
    ok = ok && transaction.commit();
    // end() runs on failure too, so every begun progress is ended.
    if (progress)
        progress->end();
    return ok;
}

bool ProjectWizard::saveInformation(Progress *progress)
{
    if (!isStarted())
        return false;
    if (progress)
        progress->begin(QStringLiteral("正在保存工程信息中..."), int(m_items.size()));
    DbTransaction transaction(m_db);
    // Deleting every row before inserting drops rows missing from the list and makes the table
    // follow list order.
    bool ok = transaction.isActive() && m_db.execute(QStringLiteral("delete from zl_ProjectInfo"));
    for (qsizetype i = 0; ok && i < m_items.size(); ++i) {
        const ProjectInfoItem &item = m_items.at(i);
        ok = m_db.execute(
            QStringLiteral(
                "insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Name, prin_Memo) "
                "values(?, ?, ?, ?)"),
            {item.id, int(i + 1), item.name, item.value});
        if (progress)
            progress->step(item.name);
    }
    ok = ok && transaction.commit();
    if (progress)
        progress->end();
    return ok;
}

QString ProjectWizard::fileNameOf(const QString &projectName)
{
    // Characters Windows forbids in file names, plus control characters below 0x20. Example:
    // "A/B:1" becomes "A_B_1".
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name = projectName;
    for (QChar &c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    return name;
}

QString ProjectWizard::resultPath()
{
    // The first item's value names the project. A value of only whitespace counts as empty.
    QString name = m_items.isEmpty() ? QString() : m_items.constFirst().value.trimmed();
    if (name.isEmpty())
        name = UnnamedProject;
    // The written-back name reaches the file on the next saveInformation(). This happens even when
    // a chosen path is returned below.
    if (name == UnnamedProject && !m_items.isEmpty())
        m_items.first().value = UnnamedProject;
    if (!m_chosenPath.isEmpty())
        return m_chosenPath;
    // Example: userDir "/u" and name "A:B" give "/u/A_B" with the project extension.
    return ProjectFileName::replaceExtension(ShellUtils::withTrailingSeparator(m_userDir) + fileNameOf(name));
}

bool ProjectWizard::writeResult(const QString &target, QString *error)
{
    if (!isStarted()) {
        if (error)
            *error = NoWorkingCopy;
        return false;
    }
    if (OpenProjects::isOpenElsewhere(target)) {
        if (error)
            *error = OpenProjects::refusal(target);
        return false;
    }
    // Vacuuming into a staged file beside the target, then committing it, means a failure part-way
    // leaves the old target untouched.
    ShellUtils::ensureFolder(QFileInfo(target).absolutePath());
    const QString staged = SafeFile::stagingPath(target);
    if (!m_db.vacuumInto(staged)) {
        // A partial staged file is removed.
        QFile::remove(staged);
        if (error)
            *error = m_db.lastError();
        return false;
    }
    // On failure the working copy stays, so finishing can be tried again.
    if (!SafeFile::commit(staged, target, error))
        return false;
    // After success isStarted() is false.
    discard();
    return true;
}

ProjectWizard::FinishResult ProjectWizard::finish(const QList<bool> &ticked, Prompter &prompter,
                                                  Progress *progress)
{
    FinishResult result;
    // result.status keeps its default Failed, so every path through fail() reports Failed.
    const auto fail = [&](const QString &error) {
        result.error = error;
        prompter.error(QStringLiteral("保存文件失败"));
        return result;
    };
    // Holds the dialog's choice across rounds; it overrides resultPath().
    QString picked;
    for (;;) {
        if (!saveSelection(ticked, progress))
            return fail(m_db.lastError());
        QString path = resultPath();
        if (!picked.isEmpty())
            path = picked;
        const bool exists = QFileInfo::exists(path);
        // Saved after resultPath(), so the first row's rewritten value (the unnamed name, or a
        // picked base name) goes into the file.
        if (!saveInformation(progress))
            return fail(m_db.lastError());
        // A project a window still shows is never replaced: the user picks another name.
        const bool open = exists && OpenProjects::isOpenElsewhere(path);
        if (open)
            prompter.warn(OpenProjects::refusal(path));
        // Writes when no window has the target open and it either does not exist or the user
        // agrees to overwrite it. Otherwise the flow falls through to the save dialog.
        if (!open && (!exists || prompter.ask(QStringLiteral("此工程已经存在，覆盖否"),
                                              Prompter::Buttons::YesNo) == Prompter::Answer::Yes)) {
            QString error;
            if (!writeResult(path, &error))
                return fail(error);
            result.status = FinishStatus::Created;
            result.path = path;
            return result;
        }
        const QString chosen =
            prompter.pickSaveFile(QStringLiteral("新建工程"), path, ProjectFileName::Filter);
        // A cancelled dialog returns Stayed with the working copy still open.
        if (chosen.isEmpty()) {
            result.status = FinishStatus::Stayed;
            return result;
        }
        // The project extension is forced. Example: "/p/Bridge.zlpk" sets the first row to
        // "Bridge", which the next round saves.
        picked = ProjectFileName::replaceExtension(chosen);
        if (!m_items.isEmpty())
            m_items.first().value = QFileInfo(picked).completeBaseName();
    }
}

} // namespace tessel

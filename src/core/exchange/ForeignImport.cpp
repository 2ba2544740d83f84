/*
 * Brings a foreign project, read through JetSource, into this program's project database. load
 * flattens the source's infoindex rows into m_rows, a parents-first list of tree rows; run, and
 * importTo around it, expect load to have filled that list. writeTree runs first and fills
 * m_idBySyid, m_codeBySyid and m_idByCode. The later settings steps look their nodes up in those
 * maps. Only a tree failure stops run; each later step reports its own failure to the prompter and
 * to failedSteps, and the next step still runs. importTo works on a temporary copy of a template
 * and writes it over the target only after run succeeds.
 */
#include "core/exchange/ForeignImport.h"

#include "core/exchange/JetSource.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/store/PositionCode.h"
#include "core/store/ProjectSchema.h"
#include "core/store/ProjectWizard.h"
#include "core/workbook/CellName.h"

#include <QDate>
#include <QSet>

#include <algorithm>

namespace tessel {

namespace {

// Shared by every reader below: an invalid value gives an empty string, so the number and flag
// readers see "" and fall back to 0 or false.
QString text(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

// Empty, non-numeric or out-of-range text gives 0, since QString::toInt returns 0 when it fails.
int integer(const QVariant &value)
{
    return text(value).trimmed().toInt();
}

// Read as text and converted; 0 when it is no number.
double real(const QVariant &value)
{
    bool ok = false;
    const double number = text(value).trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

// True for "1", "-1" or any casing of "true" after trimming; anything else, including an empty or
// missing value, is false.
bool flag(const QVariant &value)
{
    const QString t = text(value).trimmed();
    return t == u'1' || t == QStringLiteral("-1") ||
           t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Foreign keys are numbers stored in any column type: compared as numbers when both are.
bool syidLess(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB)
        return x < y;
    return a < b;
}

// Pairs begin with end for one write step, so every early return from a step still ends its
// progress; a null Progress is allowed and makes every call do nothing.
class StepProgress
{
public:
    StepProgress(Progress *progress, const QString &text, int count) : m_progress(progress)
    {
        if (m_progress)
            m_progress->begin(text, count);
    }
    ~StepProgress()
    {
        if (m_progress)
            m_progress->end();
    }
    void step()
    {
        if (m_progress)
            m_progress->step();
    }

private:
    Progress *m_progress;
};

} // namespace

// Signs 1, 5 and 6 give Template and 2 gives Table; any other number, or text that is not a number
// after trimming (" 2 " counts as 2), gives Directory.
NodeKind ForeignImport::kindOfSign(const QVariant &sign)
{
    bool ok = false;
    const int value = text(sign).trimmed().toInt(&ok);
    if (!ok)
        return NodeKind::Directory;
    switch (value) {
    case 1:
    case 5:
    case 6:
        return NodeKind::Template;
    case 2:
        return NodeKind::Table;
    default:
        return NodeKind::Directory;
    }
}

// True for exactly the signs that kindOfSign maps to Template or Table, so a Directory node never
// gets a workbook.
bool ForeignImport::carriesWorkbook(const QVariant &sign)
{
    bool ok = false;
    const int value = text(sign).trimmed().toInt(&ok);
    return ok && (value == 1 || value == 2 || value == 5 || value == 6);
}

int ForeignImport::columnNumber(const QVariant &letters)
{
    // The workbook's own column-name rule, after trimming.
    return CellName::columnNumber(text(letters).trimmed());
}

// A stream counts as enciphered when its first bytes match this fixed header; a shorter stream
// never matches.
bool ForeignImport::isEnciphered(const QByteArray &stream)
{
    static const QByteArray magic = QByteArrayLiteral("CjFile.\0\0\0");
    return stream.startsWith(magic);
}

// Each call clears m_rows and puts the project type back to "0", so nothing is left from an
// earlier file.
bool ForeignImport::load(const JetSource &source, QString *error)
{
    m_rows.clear();
    m_projectType = QStringLiteral("0");
    JetSource::Table config;
    // cjSysConfig is optional; when more than one row names ProjectType, the last one wins.
    if (source.read(QStringLiteral("cjSysConfig"), config)) {
        for (int r = 0; r < config.rows.size(); ++r)
            if (text(config.value(r, QStringLiteral("Variable"))).trimmed() == QStringLiteral("ProjectType"))
                m_projectType = text(config.value(r, QStringLiteral("sValue")));
    }
    JetSource::Table index;
    // infoindex is the only table whose failed read fails the load, and the reader's error is
    // handed on to the caller.
    if (!source.read(QStringLiteral("infoindex"), index, error))
        return false;
    // Workbooks live in infodetail; a file without it still has its tree.
    JetSource::Table detail;
    QHash<QString, int> detailById;
    // When two detail rows share an id, the later row replaces the earlier one, so its SheetBook
    // is the one used.
    if (source.read(QStringLiteral("infodetail"), detail))
        for (int r = 0; r < detail.rows.size(); ++r)
            detailById.insert(text(detail.value(r, QStringLiteral("id"))), r);

    QList<TreeRow> flat;
    for (int r = 0; r < index.rows.size(); ++r) {
        TreeRow row;
        row.syid = text(index.value(r, QStringLiteral("SYID")));
        row.parentSyid = text(index.value(r, QStringLiteral("ParentID")));
        row.name = text(index.value(r, QStringLiteral("Name")));
        row.code = text(index.value(r, QStringLiteral("Code"))).trimmed();
        row.sign = index.value(r, QStringLiteral("Sign"));
        row.construction = flag(index.value(r, QStringLiteral("SGDW")));
        row.supervision = flag(index.value(r, QStringLiteral("JLDW")));
        const auto it = detailById.constFind(row.syid);
        if (it != detailById.cend())
            row.workbook = detail.value(*it, QStringLiteral("SheetBook")).toByteArray();
        flat << row;
    }
    // Sorting by SYID, then by ParentID, fixes the order of siblings, and that order sets their
    // positions below; the stable sort keeps rows with equal keys in file order.
    std::stable_sort(flat.begin(), flat.end(), [](const TreeRow &a, const TreeRow &b) {
        if (a.syid != b.syid)
            return syidLess(a.syid, b.syid);
        return syidLess(a.parentSyid, b.parentSyid);
    });
    // Children in that order; a row whose parent is not in the file is a top row.
    QHash<QString, int> indexOf;
    for (int i = 0; i < flat.size(); ++i)
        indexOf.insert(flat.at(i).syid, i);
    QHash<int, QList<int>> children;
    QList<int> roots;
    for (int i = 0; i < flat.size(); ++i) {
        // A row whose parent is missing from the file, or that names itself as its parent, becomes
        // a top row.
        const int parent = indexOf.value(flat.at(i).parentSyid, -1);
        if (parent < 0 || parent == i)
            roots << i;
        else
            children[parent] << i;
    }
    // Depth first, parents before children; a row is visited once even in a looped file.
    QSet<int> visited;
    // Recursive lambda that calls itself through self; parent holds the index in m_rows, not in
    // flat, and position counts from 1 among siblings. Rows that no top row reaches, such as two
    // rows naming each other as parent, are never visited and stay out of m_rows.
    const auto visit = [&](auto &&self, int i, int parentRow, int level, int position) -> void {
        if (visited.contains(i))
            return;
        visited.insert(i);
        TreeRow row = flat.at(i);
        row.parent = parentRow;
        row.level = level;
        row.position = position;
        m_rows << row;
        // The row's own index, read after the append, is the parent index handed to each of its
        // children.
        const int self_index = int(m_rows.size()) - 1;
        int n = 0;
        for (int child : children.value(i))
            self(self, child, self_index, level + 1, ++n);
    };
    int n = 0;
    // Top rows are numbered 1, 2, … in sorted order, just as children are under their parent.
    for (int root : std::as_const(roots))
        visit(visit, root, -1, 0, ++n);
    return true;
}

// The SYID and code maps are cleared here because writeTree fills them again and every later step
// reads them. When writeTree fails, no later step runs.
ForeignImport::Result ForeignImport::run(const JetSource &source, DbConnection &db, Prompter &prompter,
                                         Progress *progress)
{
    Result result;
    m_idBySyid.clear();
    m_codeBySyid.clear();
    m_idByCode.clear();
    if (!writeTree(source, db, progress, result))
        return result;
    writeProjectInfo(source, db, prompter, progress, result);
    writeDivisions(source, db, prompter, progress, result);
    writeSubItems(source, db, prompter, progress, result);
    writeNumbering(source, db, prompter, progress, result);
    writeStandardSets(source, db, prompter, progress, result);
    writeEvaluation(source, db, prompter, progress, result);
    return result;
}

// Start statuses map this way: BadFormat becomes ConnectFailed, and any other status that is not
// Started becomes CopyFailed. A schema upgrade that does not succeed is also reported as
// ConnectFailed, with the upgrade's error added.
ForeignImport::FileResult ForeignImport::importTo(const JetSource &source, const QString &templatePath,
                                                  const QString &tempDir, const QString &target,
                                                  Prompter &prompter, Progress *progress)
{
    FileResult file;
    // The template is copied into the temp folder and the result written over the target in one
    // step, so a failed import never leaves a half-made project behind.
    ProjectWizard working(tempDir, QString());
    switch (working.start(templatePath)) {
    case ProjectWizard::StartStatus::Started:
        break;
    case ProjectWizard::StartStatus::BadFormat:
        file.status = FileStatus::ConnectFailed;
        file.error = QStringLiteral("连接失败");
        return file;
    default:
        file.status = FileStatus::CopyFailed;
        file.error = QStringLiteral("复制错误");
        return file;
    }
    const ProjectSchema::UpgradeResult upgraded = ProjectSchema::upgrade(working.connection());
    if (upgraded.status != ProjectSchema::UpgradeResult::Status::Upgraded) {
        file.status = FileStatus::ConnectFailed;
        file.error = QStringLiteral("连接失败") + u'\n' + upgraded.error;
        return file;
    }
    file.result = run(source, working.connection(), prompter, progress);
    // Of the steps run calls, only writeTree sets result.error, so this branch means the tree
    // failed. A cancelled tree sets treeComplete to false without an error, so that import is
    // still written to the target.
    if (!file.result.error.isEmpty()) {
        file.status = FileStatus::TreeFailed;
        file.error = file.result.error;
        return file;
    }
    QString error;
    if (!working.writeResult(target, &error)) {
        file.status = FileStatus::WriteFailed;
        file.error = error;
        return file;
    }
    file.status = FileStatus::Imported;
    return file;
}

// Every existing node is removed and the new tree inserted inside one transaction, which is
// committed only after the last row. Each failure returns before that commit.
bool ForeignImport::writeTree(const JetSource &, DbConnection &db, Progress *progress, Result &result)
{
    NodeStore store(db);
    DbTransaction transaction(db);
    if (!store.removeAll()) {
        result.error = store.lastError();
        return false;
    }
    const QDate today = QDate::currentDate();
    if (progress)
        progress->begin(QStringLiteral("正在导入资料结构..."), int(m_rows.size()));
    // Stays true unless the user cancels; rows already inserted before a cancel are still
    // committed.
    result.treeComplete = true;
    for (const TreeRow &row : std::as_const(m_rows)) {
        if (progress && progress->cancelled()) {
            result.treeComplete = false;
            break;
        }
        NodeRow node;
        node.id = ShellUtils::newId();
        // Because m_rows lists parents before children, the parent's new id and position code are
        // already in the maps when a child is reached.
        node.parentId = row.parent >= 0 ? m_idBySyid.value(row.parentSyid, PositionCode::RootParentId)
                                        : PositionCode::RootParentId;
        // A top row builds its position code from an empty parent code; a child extends the code
        // its parent got one step earlier.
        node.idxCode = PositionCode::child(row.parent >= 0 ? m_codeBySyid.value(row.parentSyid) : QString(),
                                           row.position);
        node.code = row.code;
        node.name = row.name;
        node.kind = kindOfSign(row.sign);
        QByteArray workbook;
        if (carriesWorkbook(row.sign)) {
            // Stored as found: an enciphered one is kept byte for byte.
            workbook = row.workbook.isNull() ? QByteArray("") : row.workbook;
            ++result.workbooks;
            if (isEnciphered(workbook))
                ++result.enciphered;
        }
        // The flags are the row's construction and supervision values, with the third always
        // false.
        if (!store.insert(node, row.position, workbook, {row.construction, row.supervision, false}, today)) {
            result.error = row.name + QStringLiteral(": ") + store.lastError();
            if (progress)
                progress->end();
            return false;
        }
        m_idBySyid.insert(row.syid, node.id);
        m_codeBySyid.insert(row.syid, node.idxCode);
        // Only the first node with a given code goes into m_idByCode, and empty codes are left
        // out; the numbering and standard-set steps match their rows against this map.
        if (!row.code.isEmpty() && !m_idByCode.contains(row.code))
            m_idByCode.insert(row.code, node.id);
        ++result.nodes;
        if (progress)
            progress->step(row.name);
    }
    if (progress)
        progress->end();
    // A failed commit reports the database's error and fails run.
    if (!transaction.commit()) {
        result.error = db.lastError();
        return false;
    }
    return true;
}

namespace {

// Reads a source table, reporting `sourceMessage` when it cannot.
bool readStep(const JetSource &source, const QString &table, JetSource::Table &out, Prompter &prompter,
              const QString &sourceMessage, ForeignImport::Result &result)
{
    if (source.read(table, out))
        return true;
    prompter.inform(sourceMessage);
    result.failedSteps << sourceMessage;
    return false;
}

void targetFailed(Prompter &prompter, const QString &message, ForeignImport::Result &result)
{
    prompter.inform(message);
    result.failedSteps << message;
}

} // namespace

void ForeignImport::writeProjectInfo(const JetSource &source, DbConnection &db, Prompter &prompter,
                                     Progress *progress, Result &result)
{
    // The delete runs before Config is read and outside the transaction, so when Config cannot be
    // read the project-info table stays empty.
    if (!db.execute(QStringLiteral("delete from zl_ProjectInfo"))) {
        targetFailed(prompter, QStringLiteral("初始化工程信息失败"), result);
        return;
    }
    JetSource::Table config;
    if (!readStep(source, QStringLiteral("Config"), config, prompter, QStringLiteral("加载工程信息错误"),
                  result))
        return;
    StepProgress step(progress, QStringLiteral("更新工程信息"), int(config.rows.size()));
    DbTransaction transaction(db);
    // prin_Iorder is the 1-based row number from the source.
    for (int r = 0; r < config.rows.size(); ++r) {
        if (!db.execute(
                QStringLiteral("insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Code, "
                               "prin_Name, prin_Memo) values (?, ?, ?, ?, ?)"),
                {ShellUtils::newId(), r + 1, QStringLiteral(""),
                 text(config.value(r, QStringLiteral("Name"))),
                 text(config.value(r, QStringLiteral("sValue")))})) {
            targetFailed(prompter, QStringLiteral("打开工程信息错误"), result);
            return;
        }
        step.step();
    }
    transaction.commit();
}

void ForeignImport::writeDivisions(const JetSource &source, DbConnection &db, Prompter &prompter,
                                   Progress *progress, Result &result)
{
    const QString sourceFailed = QStringLiteral("打开源分部名称失败");
    const QString targetFailedText = QStringLiteral("打开目标分部名称失败");
    JetSource::Table divisions;
    // An FbName table with no rows ends the step without any message, and the sub-division table
    // is then not read either.
    if (!readStep(source, QStringLiteral("FbName"), divisions, prompter, sourceFailed, result) ||
        divisions.rows.isEmpty())
        return;
    StepProgress step(progress, QStringLiteral("正在更新分部名称"), int(divisions.rows.size()));
    DbTransaction transaction(db);
    QHash<QString, QString> idByCode;
    for (int r = 0; r < divisions.rows.size(); ++r) {
        const QString id = ShellUtils::newId();
        const QString code = text(divisions.value(r, QStringLiteral("FbCode")));
        if (!db.execute(
                QStringLiteral("insert into zl_FbFirName(fbna_FbNodeID, fbna_Iorder, fbna_Code, fbna_Name) "
                               "values (?, ?, ?, ?)"),
                {id, r + 1, code, text(divisions.value(r, QStringLiteral("FbName")))})) {
            targetFailed(prompter, targetFailedText, result);
            return;
        }
        idByCode.insert(code, id);
        step.step();
    }
    JetSource::Table subDivisions;
    // When ZfbName cannot be read, its failure is reported, but the first-level divisions written
    // above are still committed below.
    if (readStep(source, QStringLiteral("ZfbName"), subDivisions, prompter, sourceFailed, result)) {
        for (int r = 0; r < subDivisions.rows.size(); ++r) {
            const QString code = text(subDivisions.value(r, QStringLiteral("Zfbcode")));
            // A sub-division is attached by the first two characters of its code ("0103" goes
            // under "01"). A row with no matching division is skipped without a message, and
            // because the order is r + 1, order numbers can have gaps.
            const auto parent = idByCode.constFind(code.left(2));
            if (parent == idByCode.cend())
                continue;
            if (!db.execute(
                    QStringLiteral("insert into zl_FbSubName(fsna_FbNodeID, fsna_SubNodeID, fsna_Iorder, "
                                   "fsna_Code, fsna_Name) values (?, ?, ?, ?, ?)"),
                    {*parent, ShellUtils::newId(), r + 1, code,
                     text(subDivisions.value(r, QStringLiteral("Zfbname")))})) {
                targetFailed(prompter, targetFailedText, result);
                return;
            }
        }
    }
    transaction.commit();
}

void ForeignImport::writeSubItems(const JetSource &source, DbConnection &db, Prompter &prompter,
                                  Progress *progress, Result &result)
{
    JetSource::Table items;
    // This step reports the same source message as the division step.
    if (!readStep(source, QStringLiteral("FxName"), items, prompter, QStringLiteral("打开源分部名称失败"),
                  result))
        return;
    StepProgress step(progress, QStringLiteral("正在更新子分部"), int(items.rows.size()));
    DbTransaction transaction(db);
    for (int r = 0; r < items.rows.size(); ++r) {
        if (!db.execute(
                QStringLiteral("insert into zl_FbThiName(ftna_NodeID, ftna_Iorder, ftna_Code, ftna_Name) "
                               "values (?, ?, ?, ?)"),
                {ShellUtils::newId(), r + 1, text(items.value(r, QStringLiteral("FxCode"))),
                 text(items.value(r, QStringLiteral("FxName")))})) {
            targetFailed(prompter, QStringLiteral("打开目标分部名称失败"), result);
            return;
        }
        step.step();
    }
    transaction.commit();
}

void ForeignImport::writeNumbering(const JetSource &source, DbConnection &db, Prompter &prompter,
                                   Progress *progress, Result &result)
{
    const QString failed = QStringLiteral("打开编号设置失败");
    JetSource::Table numbering;
    if (!readStep(source, QStringLiteral("FxBhManager"), numbering, prompter, failed, result))
        return;
    StepProgress step(progress, QStringLiteral("更新编号设置"), int(numbering.rows.size()));
    DbTransaction transaction(db);
    for (int r = 0; r < numbering.rows.size(); ++r) {
        // Rows are matched by trimmed FXCode to the first node with that code; a row with no match
        // is skipped without a message, and its row number still counts in the order.
        const auto node = m_idByCode.constFind(text(numbering.value(r, QStringLiteral("FXCode"))).trimmed());
        if (node == m_idByCode.cend())
            continue;
        if (!db.execute(
                QStringLiteral("insert into zl_CellBhSet(cbse_ManagerInfoID, cbse_IOrder, cbse_Sheet, "
                               "cbse_Row, cbse_StartCol, cbse_BhNum) values (?, ?, ?, ?, ?, ?)"),
                {*node, r + 1, integer(numbering.value(r, QStringLiteral("SheetIndex"))),
                 integer(numbering.value(r, QStringLiteral("Bh_Row"))),
                 columnNumber(numbering.value(r, QStringLiteral("BhStart_Col"))),
                 integer(numbering.value(r, QStringLiteral("Bh_Count")))})) {
            targetFailed(prompter, failed, result);
            return;
        }
        step.step();
    }
    transaction.commit();
}

void ForeignImport::writeStandardSets(const JetSource &source, DbConnection &db, Prompter &prompter,
                                      Progress *progress, Result &result)
{
    const QString failed = QStringLiteral("打开标准设置失败");
    JetSource::Table sets;
    if (!readStep(source, QStringLiteral("StandardSet"), sets, prompter, failed, result))
        return;
    StepProgress step(progress, QStringLiteral("更新标准设置"), int(sets.rows.size()));
    DbTransaction transaction(db);
    for (int r = 0; r < sets.rows.size(); ++r) {
        // Node codes are kept trimmed, so the set's code is matched trimmed as well.
        const auto node = m_idByCode.constFind(text(sets.value(r, QStringLiteral("FXCode"))).trimmed());
        if (node == m_idByCode.cend())
            continue;
        // Reads a column of the current row by its UTF-16 name.
        const auto value = [&](const char16_t *column) { return sets.value(r, QString::fromUtf16(column)); };
        // The group cell stays NULL when the column's value is invalid, while every other column
        // falls back to 0.
        const QVariant groupRow = value(u"GroupRow");
        const QVariant groupCol = value(u"GroupCol");
        if (!db.execute(
                QStringLiteral(
                    "insert into zl_StandardSet(stse_ManagerInfoID, stse_StandardSetID, stse_Iorder, "
                    "stse_SheetIndex, stse_Row, stse_StartCol, stse_EndCol, stse_GBRate, stse_QBRate, "
                    "stse_GBOver, stse_QBOver, stse_GBHyper, stse_GBUnder, stse_QBHyper, stse_QBUnder, "
                    "stse_GroupRow, stse_GroupCol) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?)"),
                {*node, ShellUtils::newId(), r + 1, integer(value(u"SheetIndex")), integer(value(u"Row")),
                 columnNumber(value(u"StartCol")), columnNumber(value(u"EndCol")), real(value(u"GBCheck")),
                 real(value(u"QBCheck")), real(value(u"GBOver")), real(value(u"QBOver")),
                 real(value(u"GBUpper")), real(value(u"GBLower")), real(value(u"QBUpper")),
                 real(value(u"QBLower")),
                 groupRow.isValid() ? QVariant(text(groupRow).trimmed().toLongLong()) : QVariant(),
                 groupCol.isValid() ? QVariant(columnNumber(groupCol)) : QVariant()})) {
            targetFailed(prompter, failed, result);
            return;
        }
        step.step();
    }
    transaction.commit();
}

void ForeignImport::writeEvaluation(const JetSource &source, DbConnection &db, Prompter &prompter,
                                    Progress *progress, Result &result)
{
    JetSource::Table settings;
    if (!readStep(source, QStringLiteral("FxPingDing"), settings, prompter,
                  QStringLiteral("打开分项评定失败"), result))
        return;
    StepProgress step(progress, QStringLiteral("更新分项评定设置"), int(settings.rows.size()));
    DbTransaction transaction(db);
    for (int r = 0; r < settings.rows.size(); ++r) {
        // Evaluation rows are tied to nodes by source SYID, compared untrimmed, and not by code; a
        // row whose SYID matched no inserted node is skipped.
        const auto node = m_idBySyid.constFind(text(settings.value(r, QStringLiteral("SyIDType"))));
        if (node == m_idBySyid.cend())
            continue;
        // Column letters go through the workbook's column-name rule, and row numbers are read as
        // integers that become 0 when not a number.
        const auto col = [&](const char16_t *column) {
            return columnNumber(settings.value(r, QString::fromUtf16(column)));
        };
        const auto row = [&](const char16_t *column) {
            return integer(settings.value(r, QString::fromUtf16(column)));
        };
        if (!db.execute(
                QStringLiteral(
                    "insert into zl_PdInfoSet(pise_ManagerInfoID, pise_BHRow, pise_BHCol1, pise_BHCol2, "
                    "pise_BHCol3, pise_BHCol4, pise_BHCol5, pise_BHCol6, pise_JYPCountRow, "
                    "pise_JYPCountCol, pise_JYPQualityRow, pise_SGDWJYPQualityCol, "
                    "pise_JLDWJYPQualityCol, pise_CheckResultRow, pise_SGDWCheckResultCol, "
                    "pise_JLDWCheckResultCol) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {*node, row(u"BH_Row"), col(u"BH_Col1"), col(u"BH_Col2"), col(u"BH_Col3"), col(u"BH_Col4"),
                 col(u"BH_Col5"), col(u"BH_Col6"), row(u"CheckCount_Row"), col(u"CheckCount_Col"),
                 row(u"CheckBatQuality_Row"), col(u"CCheckBatQuality_Col"), col(u"WCheckBatQuality_Col"),
                 row(u"CheckResult_Row"), col(u"CCheckResult_Col"), col(u"WCheckResult_Col")})) {
            targetFailed(prompter, QStringLiteral("打开评定设置失败"), result);
            return;
        }
        step.step();
    }
    transaction.commit();
}

} // namespace tessel

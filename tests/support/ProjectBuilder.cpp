/*
 * Creates project database files for tests. build writes the current schema, while buildAtVersion
 * writes version 1 and applies each upgrade up to the requested version. Both then insert a node
 * tree whose parent links come from index codes. setVersions rewrites the version row, and
 * sheetsDocument encodes a workbook with one marked cell per sheet, to be stored as a node's
 * document.
 */
#include "support/ProjectBuilder.h"

#include "core/shell/ShellUtils.h"
#include "core/store/PositionCode.h"
#include "core/store/ProjectSchema.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include <QFile>
#include <QHash>

namespace tessel::test {

bool ProjectBuilder::insertNodes(DbConnection &db, const QList<NodeSpec> &nodes)
{
    // Nodes must come parent before child, because a parent id is looked up among nodes already
    // inserted. The parent's code is the child's code minus its last three characters, so "001002"
    // has parent "001". A code with no inserted parent falls back to RootParentId.
    QHash<QString, QString> idByCode;
    for (const NodeSpec &node : nodes) {
        // When the spec names no id, a fresh one is generated.
        const QString id = node.id.isEmpty() ? ShellUtils::newId() : node.id;
        idByCode.insert(node.idxCode, id);
        const QString parentCode = node.idxCode.left(node.idxCode.size() - 3);
        const QString parentId = idByCode.value(parentCode, PositionCode::RootParentId);
        // The sibling order is the last three digits read as a number, so "001002" gives 2. An
        // empty document is stored as NULL.
        if (!db.execute(
                QStringLiteral(
                    "insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, "
                    "main_Iorder, main_Code, main_Name, main_Type, main_IsShow, main_Flag, main_IsGB, "
                    "main_IsSGDW, main_IsJLDW, main_FileStream) values (?,?,?,?,?,?,?,?,0,1,0,0,?)"),
                {id, parentId, node.idxCode, node.idxCode.right(3).toInt(), QString(), node.name, node.type,
                 node.show ? 1 : 0, node.document.isEmpty() ? QVariant() : QVariant(node.document)}))
            return false;
    }
    return true;
}

bool ProjectBuilder::build(const QString &path, const QList<NodeSpec> &nodes, int templateType)
{
    // Any old file is removed and an empty one is created before the database opens it.
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    DbConnection db;
    return db.open(path) && ProjectSchema::createCurrent(db, templateType) && insertNodes(db, nodes);
}

bool ProjectBuilder::buildAtVersion(const QString &path, int version, bool withConfigRow,
                                    const QList<NodeSpec> &nodes)
{
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    DbConnection db;
    if (!db.open(path) || !ProjectSchema::createVersion1(db))
        return false;
    // Upgrade statements for versions 2 up to the requested version run in order. A version of 1
    // or below runs none.
    for (int v = 2; v <= version; ++v) {
        for (const QString &statement : ProjectSchema::upgradeStatements(v)) {
            if (!db.execute(statement))
                return false;
        }
    }
    // The config row is optional, so tests can build a file that lacks it.
    if (withConfigRow &&
        !db.execute(
            QStringLiteral("insert into zl_config(conf_NodeID, conf_SoftVer, conf_FileVer, conf_IOrder) "
                           "values (?, 1, ?, 0)"),
            {ShellUtils::newId(), version}))
        return false;
    if (!db.execute(
            QStringLiteral(
                "insert into zl_TemplateInfo(tlin_NodeID, tlin_Type, tlin_TemplateVer) values (?, 3, '2')"),
            {ShellUtils::newId()}))
        return false;
    return insertNodes(db, nodes);
}

bool ProjectBuilder::setVersions(const QString &path, int softwareVersion, int fileVersion)
{
    DbConnection db;
    return db.open(path) &&
           db.execute(QStringLiteral("update zl_config set conf_SoftVer = ?, conf_FileVer = ?"),
                      {softwareVersion, fileVersion});
}

QByteArray ProjectBuilder::sheetsDocument(const QStringList &sheetTexts)
{
    Workbook book;
    // The book starts with one sheet, so only the extra sheets are inserted. An empty list encodes
    // the book unchanged.
    if (sheetTexts.size() > 1)
        book.insertSheets(1, int(sheetTexts.size()) - 1);
    for (int sheet = 0; sheet < sheetTexts.size(); ++sheet)
        book.setCellText(sheet, 1, 1, sheetTexts.at(sheet));
    return WorkbookCodec::encode(book.data());
}

QByteArray ProjectBuilder::sheetsDocument(int sheets)
{
    // The texts are "SHEET-0", "SHEET-1" and so on, one per sheet.
    QStringList texts;
    for (int sheet = 0; sheet < sheets; ++sheet)
        texts << QStringLiteral("SHEET-%1").arg(sheet);
    return sheetsDocument(texts);
}

} // namespace tessel::test

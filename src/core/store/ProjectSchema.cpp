/*
 * Builds and upgrades the SQLite project schema. The version-1 tables come from a fixed list of
 * CREATE statements, and each later version has its own step list from upgradeStatements. runAll
 * executes one list in order and stops at the first failure, copying out the connection's error
 * text. createVersion1, createLibrary and createCurrent each wrap their statements in a
 * DbTransaction that commits only after every statement succeeded. createCurrent reaches the
 * current version by calling upgrade on the fresh tables and then inserts the template row.
 * upgrade reads conf_FileVer through fileVersion, runs every step above it and writes the version
 * row inside the same transaction.
 */
#include "core/store/ProjectSchema.h"

#include "core/shell/ShellUtils.h"
#include "core/store/DbConnection.h"

#include <QSqlQuery>

namespace tessel {

namespace {

// Returns a function-local static list that is built once on the first call and shared by
// createVersion1 and createCurrent. Callers get a const reference, so the list is never rebuilt or
// altered.
const QStringList &version1Tables()
{
    // Text columns are unbounded in SQLite; the column lists are the schema's first version.
    static const QStringList tables = {
        QStringLiteral("Create Table zl_ManagerInfo(main_ManagerInfoID char(36), main_ParentID char(36), "
                       "main_IdxCode varchar(255), main_Iorder integer, main_Code varchar(255), main_Name text, "
                       "main_Type integer, main_IsShow boolean, main_Flag integer, main_IsGB boolean, "
                       "main_IsSGDW boolean, main_IsJLDW boolean, main_FileStream blob, main_AttachStream blob, "
                       "main_EditDate datetime)"),
        QStringLiteral("Create Table zl_CellInfo(clif_ManagerInfoID char(36), clif_ContentInfoID char(36), "
                       "clif_Sheet integer, clif_Row integer, clif_Col integer, clif_Type integer, "
                       "clif_CodeName varchar(255))"),
        QStringLiteral("Create Table zl_AutoCADInfo(acif_ManagerInfoID char(36), acif_Sheet integer, "
                       "acif_Col integer, acif_Row integer, acif_Content blob)"),
        QStringLiteral("Create Table zl_ProjectInfo(prin_ProjectInfoID char(36), prin_Iorder integer, "
                       "prin_Code varchar(255), prin_Name text, prin_Memo text)"),
        QStringLiteral("Create Table zl_TemplateInfo(tlin_NodeID char(36), tlin_Type integer, "
                       "tlin_TemplateVer varchar(50))"),
        QStringLiteral("Create Table zl_config(conf_NodeID char(36), conf_SoftVer integer, conf_FileVer integer, "
                       "conf_IOrder integer)"),
        QStringLiteral("Create Table zl_StandardSet(stse_StandardSetID char(36), stse_ManagerInfoID char(36), "
                       "stse_Iorder integer, stse_SheetIndex integer, stse_GroupRow integer, stse_GroupCol integer, "
                       "stse_Row integer, stse_StartCol integer, stse_EndCol integer, stse_GBRate double, "
                       "stse_QBRate double, stse_ErrRate double, stse_GBOver double, stse_QBOver double, "
                       "stse_GBHyper double, stse_GBUnder double, stse_QBHyper double, stse_QBUnder double, "
                       "stse_Unit integer, stse_PDRow integer, stse_PDCol integer)"),
        QStringLiteral("Create Table zl_PdInfoSet(pise_ManagerInfoID char(36), pise_SheetIndex integer, "
                       "pise_StartRow integer, pise_EndRow integer, pise_NameCol integer, "
                       "pise_SGDWResultCol integer, pise_JLDWResultCol integer, pise_BHRow integer, "
                       "pise_BHCol1 integer, pise_BHCol2 integer, pise_BHCol3 integer, pise_BHCol4 integer, "
                       "pise_BHCol5 integer, pise_BHCol6 integer, pise_JYPCountRow integer, "
                       "pise_JYPCountCol integer, pise_JYPQualityRow integer, pise_SGDWJYPQualityCol integer, "
                       "pise_JLDWJYPQualityCol integer, pise_CheckResultRow integer, "
                       "pise_SGDWCheckResultCol integer, pise_JLDWCheckResultCol integer)"),
        QStringLiteral("Create Table zl_PdResult(pdre_ManagerInfoID char(36), pdre_Code varchar(255), "
                       "pdre_Name text, pdre_SGDWResult varchar(100), pdre_JLDWResult varchar(100))"),
    };
    return tables;
}

// Statements run in list order, and the loop stops at the first one that fails. The statements
// before it have already run, so every caller holds a transaction around the call and leaves it
// uncommitted when this returns false. The error pointer may be null. An empty list returns true,
// so a version with no statements passes as an empty step.
bool runAll(DbConnection &db, const QStringList &statements, QString *error)
{
    for (const QString &statement : statements) {
        if (!db.execute(statement)) {
            if (error)
                *error = db.lastError();
            return false;
        }
    }
    return true;
}

} // namespace

// upgrade calls this for each version from the file's version plus one up to FileVersion. For
// example, a version-7 file runs cases 8, 9 and 10 in that order. Version 1 and any number outside
// 2..10 fall to default and yield an empty list.
QStringList ProjectSchema::upgradeStatements(int version)
{
    // Steps 2-9: the statements exactly as older program versions ran them, so files upgraded by
    // either program have the same columns and types.
    switch (version) {
    case 2:
        return {QStringLiteral("Create Table zl_FbStatInfo(fsin_NameCol varchar(50), fsin_NameRow integer, fsin_BHRow integer, fsin_BhCol1 varchar(50), fsin_BhCol2 varchar(50), fsin_BhCol3 varchar(50), fsin_BhCol4 varchar(50),fsin_StartRow integer, fsin_EndRow integer, fsin_SubCheckNameCol varchar(50), fsin_SubCheckCountCol VarChar(50), fsin_SubSGDWCol varchar(50), fsin_SubJLDWCol varchar(50))"),
                QStringLiteral("Create Table zl_FbFirName(fbna_FbNodeID char(36), fbna_Iorder integer, fbna_Code varchar(250),fbna_Name varchar(250))"),
                QStringLiteral("Create Table zl_FbSubName(fsna_FbNodeID char(36), fsna_SubNodeID char(36),fsna_Iorder integer, fsna_Code varchar(50), fsna_Name varchar(250))"),
                QStringLiteral("Create Table zl_FbStatResult(fsre_FbStatID char(36),fsre_Code varchar(50),fsre_Name varchar(250),fsre_SGDWResult varchar(50), fsre_JLDWResult varchar(50), fsre_ManagerInfoID varchar(36))"),
                QStringLiteral("Create Table zl_FbSubStatResult(fssr_SubStatID char(36), fssr_Code varchar(50), fssr_Name varchar(250),fssr_SGDWResult varchar(50), fssr_JLDWResult varchar(50), fssr_ManagerInfoID varchar(36))")};
    case 3:
        return {QStringLiteral("Create Table zl_FbThiName(ftna_NodeID char(36), ftna_Iorder integer, ftna_Code varchar(50), ftna_Name varchar(250))")};
    // Steps 4 and 9 alter tables created earlier, so they succeed only when those tables already
    // exist, which the ascending loop in upgrade guarantees.
    case 4:
        return {QStringLiteral("Alter Table zl_PdInfoSet Add pise_FxNameRow integer"),
                QStringLiteral("Alter Table zl_PdInfoSet Add pise_FxNameCol Integer")};
    case 5:
        return {QStringLiteral("Create Table zl_CellBhSet(cbse_ManagerInfoID char(36), cbse_IOrder integer,  cbse_Sheet integer, cbse_Row integer, cbse_StartCol integer, cbse_BhNum integer)")};
    case 6:
        return {QStringLiteral("Alter Table zl_config Add conf_EditDate varchar(50)")};
    case 7:
        return {QStringLiteral("Create Table zl_BybInfoSet(bise_ManagerInfoID char(36), bise_IOrder integer, bise_Sheet integer, bise_Row integer, bise_Col varchar(50), bise_TitleRow integer, bise_TitleCol varchar(50), bise_HeaderRow integer, bise_HeaderCol varchar(50), bise_DataRow integer, bise_DataCol varchar(50))")};
    case 8:
        return {QStringLiteral("Alter Table zl_CellBhSet add cbse_BhLen integer")};
    // This step adds a column to zl_FbStatInfo, which step 2 created, so steps 2 to 8 must have
    // run before it.
    case 9:
        return {QStringLiteral("Alter Table zl_PdInfoSet Add pise_AmountCol integer"),
                QStringLiteral("Alter Table zl_PdInfoSet Add pise_JYPNameCol integer"),
                QStringLiteral("Alter Table zl_PdResult Add pdre_Amount varchar(100)"),
                QStringLiteral("Alter Table zl_TemplateInfo Add tlin_PdMethod integer"),
                QStringLiteral("Alter Table zl_FbStatInfo Add fsin_SubFBCol varchar(50)")};
    case 10:
        // The archive volume plan: the volumes with their cover fields, the tables each holds in
        // order, and the project's page limit per volume.
        return {QStringLiteral("Create Table zl_ArchiveVolume(arvo_VolumeID char(36), arvo_Iorder integer, "
                               "arvo_Title text, arvo_FileCode varchar(255), arvo_Compiler text, "
                               "arvo_Retention varchar(50), arvo_Secrecy varchar(50), arvo_Filer varchar(255), "
                               "arvo_Checker varchar(255))"),
                QStringLiteral("Create Table zl_ArchiveDocument(ardo_VolumeID char(36), ardo_Iorder integer, "
                               "ardo_ManagerInfoID char(36))"),
                QStringLiteral("Alter Table zl_config Add conf_ArchivePages integer")};
    // Version 1 has no step here; its tables come from version1Tables instead.
    default:
        return {};
    }
}

// Commits only when every CREATE succeeded; otherwise it returns false with error filled by runAll
// and the transaction uncommitted. No zl_config row is written, so fileVersion reports 1 for the
// result, and a later upgrade runs steps 2 to 10.
bool ProjectSchema::createVersion1(DbConnection &db, QString *error)
{
    DbTransaction transaction(db);
    if (!runAll(db, version1Tables(), error))
        return false;
    return transaction.commit();
}

// Builds a new project under one outer transaction: the version-1 tables first, then upgrade, then
// the template row. upgrade finds no zl_config row, reports fromVersion 1, runs steps 2 to 10 and
// inserts the config row with a new identifier. Any status other than Upgraded is returned as a
// failure carrying upgrade's error text.
bool ProjectSchema::createCurrent(DbConnection &db, int templateType, int evaluationMethod, QString *error)
{
    DbTransaction transaction(db);
    if (!runAll(db, version1Tables(), error))
        return false;
    const UpgradeResult result = upgrade(db);
    if (result.status != UpgradeResult::Status::Upgraded) {
        if (error)
            *error = result.error;
        return false;
    }
    // The insert names tlin_PdMethod, which only step 9 adds, so it must come after upgrade. The
    // template version is stored as the text "1", and the session later trims it and parses it
    // back to an integer.
    if (!db.execute(QStringLiteral("insert into zl_TemplateInfo(tlin_NodeID, tlin_Type, tlin_TemplateVer, "
                                   "tlin_PdMethod) values (?, ?, ?, ?)"),
                    {ShellUtils::newId(), templateType, QStringLiteral("1"), evaluationMethod})) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return transaction.commit();
}

// The library tables have no version row and no upgrade steps. The two statements commit together
// or not at all, as in createVersion1.
bool ProjectSchema::createLibrary(DbConnection &db, QString *error)
{
    DbTransaction transaction(db);
    const QStringList statements = {
        QStringLiteral("Create Table zl_ContentInfo(coin_ContentInfoID char(36), coin_ParentID char(36), "
                       "coin_IdxCode varchar(255), coin_Iorder integer, coin_Name text, coin_memo text, "
                       "coin_Type integer, coin_WorkContent text, coin_FileStream blob)"),
        QStringLiteral("Create Table zl_ContentProperty(copr_ContentPropertyID char(36), copr_ContentInfoID char(36), "
                       "copr_Iorder integer, copr_Name text, copr_Value text, copr_Memo text)"),
    };
    if (!runAll(db, statements, error))
        return false;
    return transaction.commit();
}

// Takes the first row the query returns. A failed query (for example, a missing zl_config table),
// an empty table and a non-numeric value all count as version 1. In each of these cases upgrade
// then runs every step from 2 upward.
int ProjectSchema::fileVersion(const DbConnection &db)
{
    QSqlQuery query;
    if (!db.select(query, QStringLiteral("select conf_FileVer from zl_config")) || !query.next())
        return 1;
    bool ok = false;
    const int version = query.value(0).toInt(&ok);
    return ok ? version : 1;
}

// For example, a file at version 8 gets fromVersion 8, runs steps 9 and 10, and sets conf_SoftVer
// to 1 and conf_FileVer to 10. A file already at 10 runs no step and only rewrites the row. A file
// above 10 returns before any transaction is opened, so it stays untouched.
ProjectSchema::UpgradeResult ProjectSchema::upgrade(DbConnection &db)
{
    UpgradeResult result;
    result.fromVersion = fileVersion(db);
    if (result.fromVersion > FileVersion) {
        result.status = UpgradeResult::Status::NewerThanProgram;
        return result;
    }
    // A single transaction covers both the steps and the version write. A failing step or a
    // failing write therefore leaves the file at its old version rather than half upgraded under a
    // version number that no longer matches its tables.
    DbTransaction transaction(db);
    for (int version = result.fromVersion + 1; version <= FileVersion; ++version) {
        // On failure the status keeps its default, Failed, and the error holds the engine's text.
        // Returning here leaves the transaction uncommitted.
        if (!runAll(db, upgradeStatements(version), &result.error))
            return result;
    }
    // When rows exist, only the one with the lowest rowid is updated. With no row, a new one is
    // inserted with a fresh identifier and conf_IOrder 0.
    const bool hasRow = db.scalar(QStringLiteral("select count(*) from zl_config")).toInt() > 0;
    const bool written =
        hasRow ? db.execute(QStringLiteral("update zl_config set conf_SoftVer = ?, conf_FileVer = ? "
                                           "where rowid = (select min(rowid) from zl_config)"),
                            {SoftwareVersion, FileVersion})
               : db.execute(QStringLiteral("insert into zl_config(conf_NodeID, conf_SoftVer, conf_FileVer, "
                                           "conf_IOrder) values (?, ?, ?, 0)"),
                            {ShellUtils::newId(), SoftwareVersion, FileVersion});
    // A failed write and a failed commit are reported the same way: lastError is copied out and
    // the status stays Failed.
    if (!written || !transaction.commit()) {
        result.error = db.lastError();
        return result;
    }
    result.status = UpgradeResult::Status::Upgraded;
    return result;
}

} // namespace tessel

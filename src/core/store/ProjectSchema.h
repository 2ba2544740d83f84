#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;

/**
 * The project file schema: the version-1 tables every template starts from, and the upgrade
 * steps to the current version 10, whose statements run unchanged and in order. Version 10 adds
 * the archive volume plan; a program that knows only version 9 refuses such a file.
 * Also the library database tables (publicInfo.dat).
 */
class ProjectSchema
{
public:
    static constexpr int FileVersion = 10;
    static constexpr int SoftwareVersion = 1;

    struct UpgradeResult
    {
        enum class Status { Upgraded, NewerThanProgram, Failed };
        Status status = Status::Failed;
        int fromVersion = 1;
        QString error; // the engine's error text of the failing statement
    };

    // Statements of the step that brings a file to `version` (2..10); empty for others.
    static QStringList upgradeStatements(int version);

    // Creates the version-1 project tables on an empty database.
    static bool createVersion1(DbConnection &db, QString *error = nullptr);
    // Creates a complete current project: version-1 tables, the upgrade, the zl_config row and
    // one zl_TemplateInfo row. Used to build templates and test fixtures.
    static bool createCurrent(DbConnection &db, int templateType = 0, int evaluationMethod = 0,
                              QString *error = nullptr);
    // Creates the library tables (zl_ContentInfo, zl_ContentProperty).
    static bool createLibrary(DbConnection &db, QString *error = nullptr);

    // Schema version of an open project: conf_FileVer of zl_config, 1 without a row.
    static int fileVersion(const DbConnection &db);
    // Runs every step above the file's version in one transaction, then writes zl_config
    // (software version 1, file version FileVersion; a new row with a new identifier when none).
    // A failing statement changes nothing and reports the engine's text.
    static UpgradeResult upgrade(DbConnection &db);
};

} // namespace tessel

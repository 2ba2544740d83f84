#pragma once

#include "core/evaluation/DivisionCatalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessel {

class DbConnection;
class Progress;
class Prompter;

/**
 * The catalog's exchange files, XML in GB2312 with `Code` and `Name` attributes on each line:
 * `.zlfb` (root `BaseInfo`: `FBInfo` with the divisions as `FBNode`, `SubInfo` with the
 * sub-divisions as `SubNode`) and `.zlsi` (root `StructInfo`: `FBInfo` with the sub-items as
 * `FBNode`). Files are read with EncodedXml, which honours the declared encoding.
 *
 * The static functions only read and write files. The members run the editors' commands on a
 * project: each import is one transaction, and a file that cannot be read (malformed XML, wrong
 * root, no lines) changes nothing; the outcome is told through the Prompter.
 */
class CatalogExchange
{
public:
    CatalogExchange(DbConnection &db, Prompter &prompter) : m_db(db), m_prompter(prompter) {}

    // ---- Files ----------------------------------------------------------------------------------
    static bool writeDivisions(const QString &path, const QList<CatalogEntry> &divisions,
                               const QList<CatalogEntry> &subDivisions, QString *error);
    static bool writeSubItems(const QString &path, const QList<CatalogEntry> &subItems, QString *error);
    // What a .zlfb file holds: each list only when the file has its element (an element without
    // lines is an empty list). Lines keep file order, order numbers 1..n, no identities.
    struct DivisionFile
    {
        std::optional<QList<CatalogEntry>> divisions;
        std::optional<QList<CatalogEntry>> subDivisions;
    };
    static std::optional<DivisionFile> readDivisions(const QString &path, QString *error);
    // The sub-items of a .zlsi file; nothing (and the reason) when the file has none.
    static std::optional<QList<CatalogEntry>> readSubItems(const QString &path, QString *error);

    // ---- Commands on the project ------------------------------------------------------------------
    // "导出分部信息": the two lists as given (the editor's grid order).
    bool exportDivisions(const QString &path, const QList<CatalogEntry> &divisions,
                         const QList<CatalogEntry> &subDivisions);
    // "导入分部信息": the file replaces whichever list it holds; the other keeps its lines as given.
    // Both tables are then written again in that order with order numbers 1..n.
    bool importDivisions(const QString &path, const QList<CatalogEntry> &divisions,
                         const QList<CatalogEntry> &subDivisions);
    // "导出结构信息" and "导入结构信息".
    bool exportSubItems(const QString &path, const QList<CatalogEntry> &subItems);
    bool importSubItems(const QString &path, Progress &progress);

    static QString noStructureMessage();

private:
    DbConnection &m_db;
    Prompter &m_prompter;
};

} // namespace tessel

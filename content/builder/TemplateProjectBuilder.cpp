/*
 * Builds a template project database from a JSON project source. build creates a temporary
 * ".building" file and the schema, then writes the config ids, the project-information rows from
 * the LibraryBuilder, the optional catalog and the tree, and finally vacuums the result into the
 * target. writeEntries walks the tree recursively, and child gives each node its parent id, index
 * code and order. Catalog divisions expand through writeCatalogDivision into directory nodes with
 * the lot forms placed under their sub-items. writeForm stores a form node with its encoded
 * workbook, bindings, number runs, standard sets and settings. The shared members m_db, m_file,
 * m_idNamespace, m_editDate, m_catalog and m_placedForms are set by build before the other methods
 * use them.
 */
#include "TemplateProjectBuilder.h"

#include "FormFile.h"
#include "LibraryBuilder.h"
#include "StableId.h"

#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "core/workbook/CellName.h"
#include "core/workbook/WorkbookCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The parent id of top-level nodes.
const QString RootId = u"00000000-0000-0000-0000-000000000000"_s;

// Settings tables a marked template may carry, with the column that names the template.
const QHash<QString, QString> &settingsTables()
{
    static const QHash<QString, QString> tables = {
        {u"zl_PdInfoSet"_s, u"pise_ManagerInfoID"_s},
        {u"zl_FbStatInfo"_s, QString()},
        {u"zl_BybInfoSet"_s, u"bise_ManagerInfoID"_s},
    };
    return tables;
}

} // namespace

TemplateProjectBuilder::TemplateProjectBuilder(const QString &contentDir, const LibraryBuilder &library)
    : m_contentDir(contentDir), m_library(library)
{}

// Prefixes the source path and always returns false, so callers can return its result directly.
bool TemplateProjectBuilder::fail(QString *error, const QString &text) const
{
    *error = u"%1: %2"_s.arg(m_file, text);
    return false;
}

// The index code appends the order as at least three digits: a parent "001" with order 2 gives
// "001002". The default Node has an empty id, so its children get RootId as parent.
TemplateProjectBuilder::Node TemplateProjectBuilder::child(const Node &parent, int order,
                                                           const QString &id) const
{
    Node node;
    node.id = id;
    node.parentId = parent.id.isEmpty() ? RootId : parent.id;
    node.idxCode = parent.idxCode + u"%1"_s.arg(order, 3, 10, QLatin1Char('0'));
    node.order = order;
    return node;
}

bool TemplateProjectBuilder::build(const QString &sourcePath, const QString &targetPath, QString *error)
{
    m_file = sourcePath;
    if (!FormFile::readJson(sourcePath, &m_project, error))
        return false;
    // These ids must be GUIDs; m_idNamespace also seeds the derived ids of catalog directory
    // nodes.
    m_idNamespace = StableId::checked(m_project.value("idNamespace"_L1).toString());
    const QString configId = StableId::checked(m_project.value("configId"_L1).toString());
    const QString templateInfoId = StableId::checked(m_project.value("templateInfoId"_L1).toString());
    if (m_idNamespace.isEmpty() || configId.isEmpty() || templateInfoId.isEmpty())
        return fail(error, u"idNamespace, configId and templateInfoId must be GUIDs"_s);
    m_editDate = m_project.value("editDate"_L1).toString();
    const QString catalogPath = m_project.value("catalog"_L1).toString();
    // Cleared so that a catalog from an earlier build of this object does not carry over.
    m_catalog = {};
    if (!catalogPath.isEmpty() &&
        !FormFile::readJson(QDir(m_contentDir).filePath(catalogPath), &m_catalog, error))
        return false;

    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    const QString building = targetPath + u".building"_s;
    QFile::remove(building);
    // An empty file is an empty database to the engine; the connection only opens existing files.
    QFile(building).open(QIODevice::WriteOnly);
    DbConnection db;
    m_db = &db;
    if (!db.open(building))
        return fail(error, db.lastError());
    QString reason;
    // Missing types default to 0.
    if (!ProjectSchema::createCurrent(db, m_project.value("templateType"_L1).toInt(),
                                      m_project.value("evaluationMethod"_L1).toInt(), &reason))
        return fail(error, reason);
    // Every row from here to the commit goes into one transaction; a failure before the commit
    // leaves any existing target file untouched.
    DbTransaction transaction(db);
    // Neither update has a where clause, so every row of both tables takes the new ids.
    if (!db.execute(u"update zl_config set conf_NodeID = ?, conf_EditDate = ?"_s, {configId, m_editDate}) ||
        !db.execute(u"update zl_TemplateInfo set tlin_NodeID = ?"_s, {templateInfoId}))
        return fail(error, db.lastError());

    // projectInfo defaults to true. Rows are numbered from 1 in library order, with an empty code
    // and the default value in prin_Memo.
    if (m_project.value("projectInfo"_L1).toBool(true)) {
        int order = 0;
        for (const LibraryBuilder::ProjectItem &item : m_library.projectItems()) {
            if (!db.execute(
                    u"insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Code, prin_Name, "
                    "prin_Memo) values (?, ?, ?, ?, ?)"_s,
                    {item.id, ++order, QString(), item.name, item.value}))
                return fail(error, db.lastError());
        }
    }
    if (!m_catalog.isEmpty() && !writeCatalog(m_catalog, error))
        return false;
    // Counted only by writeCatalogDivision, so forms are placed only under catalog sub-items.
    m_placedForms = 0;
    if (!writeEntries(m_project.value("tree"_L1).toArray(), Node(), error))
        return false;
    // A lot form under a sub-item the tree does not hold would silently vanish from the template.
    const QJsonArray forms = m_project.value("forms"_L1).toArray();
    // Example: 5 forms with 4 placed fails. The message lists the "under" code of all five forms,
    // not only the unplaced one.
    if (m_placedForms != forms.size()) {
        QStringList unplaced;
        for (const QJsonValue &f : forms)
            unplaced << f.toObject().value("under"_L1).toString();
        return fail(error,
                    u"%1 of the forms are placed under sub-items the tree does not hold (forms under: %2)"_s
                        .arg(forms.size() - m_placedForms)
                        .arg(unplaced.join(u", "_s)));
    }
    if (!transaction.commit())
        return fail(error, db.lastError());
    // Any previous target is removed first and replaced by a compacted copy of the building file.
    QFile::remove(targetPath);
    if (!db.vacuumInto(targetPath))
        return fail(error, db.lastError());
    db.close();
    m_db = nullptr;
    QFile::remove(building);
    return true;
}

// Ids derive from the catalog's own namespace plus "division/", "sub/" or "item/" and the code, so
// rebuilds write the same ids. The three order counters run across the whole catalog and do not
// restart per division.
bool TemplateProjectBuilder::writeCatalog(const QJsonObject &catalog, QString *error)
{
    const QString ns = StableId::checked(catalog.value("idNamespace"_L1).toString());
    if (ns.isEmpty())
        return fail(error, u"the catalog needs an idNamespace"_s);
    int divisionOrder = 0;
    int subOrder = 0;
    int itemOrder = 0;
    for (const QJsonValue &d : catalog.value("divisions"_L1).toArray()) {
        const QJsonObject division = d.toObject();
        const QString code = division.value("code"_L1).toString();
        if (!m_db->execute(u"insert into zl_FbFirName(fbna_FbNodeID, fbna_Iorder, fbna_Code, fbna_Name) "
                           "values (?, ?, ?, ?)"_s,
                           {StableId::derive(ns, u"division/"_s + code), ++divisionOrder, code,
                            division.value("name"_L1).toString()}))
            return fail(error, m_db->lastError());
        for (const QJsonValue &s : division.value("subs"_L1).toArray()) {
            const QJsonObject sub = s.toObject();
            const QString subCode = sub.value("code"_L1).toString();
            // A sub-division belongs to a division only when its code starts with the division's
            // code.
            if (!subCode.startsWith(code))
                return fail(error, u"sub-division %1 is not inside division %2"_s.arg(subCode, code));
            // The sub-division rows keep fsna_FbNodeID empty; membership is by code prefix.
            if (!m_db->execute(
                    u"insert into zl_FbSubName(fsna_FbNodeID, fsna_SubNodeID, fsna_Iorder, fsna_Code, "
                    "fsna_Name) values (?, ?, ?, ?, ?)"_s,
                    {QString(), StableId::derive(ns, u"sub/"_s + subCode), ++subOrder, subCode,
                     sub.value("name"_L1).toString()}))
                return fail(error, m_db->lastError());
            for (const QJsonValue &i : sub.value("items"_L1).toArray()) {
                // Splits on single spaces into exactly two pieces, so a sub-item name containing a
                // space is rejected.
                const QStringList pair = i.toString().split(u' ');
                if (pair.size() != 2 || !pair.first().startsWith(subCode))
                    return fail(error, u"sub-item \"%1\" must be \"code name\" inside %2"_s.arg(i.toString(),
                                                                                                subCode));
                if (!m_db->execute(
                        u"insert into zl_FbThiName(ftna_NodeID, ftna_Iorder, ftna_Code, ftna_Name) "
                        "values (?, ?, ?, ?)"_s,
                        {StableId::derive(ns, u"item/"_s + pair.first()), ++itemOrder, pair.first(),
                         pair.last()}))
                    return fail(error, m_db->lastError());
            }
        }
    }
    return true;
}

// Callers pass type 0 for directories and 1 for forms; an empty document is stored as a typed null
// byte array.
bool TemplateProjectBuilder::insertNode(const Node &node, const QString &code, const QString &name, int type,
                                        int flag, bool isGB, const QByteArray &document, QString *error)
{
    if (m_db->execute(
            u"insert into zl_ManagerInfo(main_ManagerInfoID, main_ParentID, main_IdxCode, main_Iorder, "
            "main_Code, main_Name, main_Type, main_IsShow, main_Flag, main_IsGB, main_IsSGDW, "
            "main_IsJLDW, main_FileStream, main_EditDate) values (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, 0, ?, ?)"_s,
            {node.id, node.parentId, node.idxCode, node.order, code, name, type, flag, isGB ? 1 : 0,
             document.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(document),
             m_editDate}))
        return true;
    return fail(error, m_db->lastError());
}

// Order restarts at 1 on each level. A catalogDivision entry takes a slot without an id of its
// own. A form entry is a leaf, and its children are not read. Any other entry is a directory named
// by "dir" whose children are written under it.
bool TemplateProjectBuilder::writeEntries(const QJsonArray &entries, const Node &parent, QString *error)
{
    int order = 0;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.contains("catalogDivision"_L1)) {
            Node node = child(parent, ++order, {});
            if (!writeCatalogDivision(entry.value("catalogDivision"_L1).toString(), node, error))
                return false;
            continue;
        }
        const QString id = StableId::checked(entry.value("id"_L1).toString());
        if (id.isEmpty())
            return fail(error, u"tree entry without a valid id: %1"_s.arg(entry.value("name"_L1).toString()));
        const Node node = child(parent, ++order, id);
        if (entry.contains("form"_L1)) {
            if (!writeForm(entry, node, error))
                return false;
            continue;
        }
        if (!insertNode(node, entry.value("code"_L1).toString(), entry.value("dir"_L1).toString(), 0, 0,
                        false, {}, error))
            return false;
        if (!writeEntries(entry.value("children"_L1).toArray(), node, error))
            return false;
    }
    return true;
}

// Fails when the project has no catalog, because m_catalog is then empty. When a code appears
// twice, the last division wins.
bool TemplateProjectBuilder::writeCatalogDivision(const QString &code, const Node &position, QString *error)
{
    QJsonObject division;
    for (const QJsonValue &d : m_catalog.value("divisions"_L1).toArray())
        if (d.toObject().value("code"_L1).toString() == code)
            division = d.toObject();
    if (division.isEmpty())
        return fail(error, u"division %1 is not in the catalog"_s.arg(code));

    // Lot templates placed under a sub-item, by sub-item code.
    QHash<QString, QJsonArray> formsUnder;
    for (const QJsonValue &f : m_project.value("forms"_L1).toArray())
        formsUnder[f.toObject().value("under"_L1).toString()].append(f);

    // Directory ids derive from the project's namespace with a "dir/" prefix, so they differ from
    // the catalog table ids for the same codes.
    Node divisionNode = position;
    divisionNode.id = StableId::derive(m_idNamespace, u"dir/"_s + code);
    if (!insertNode(divisionNode, code, code + u" "_s + division.value("name"_L1).toString(), 0, 0, false, {},
                    error))
        return false;
    int subOrder = 0;
    for (const QJsonValue &s : division.value("subs"_L1).toArray()) {
        const QJsonObject sub = s.toObject();
        const QString subCode = sub.value("code"_L1).toString();
        const Node subNode =
            child(divisionNode, ++subOrder, StableId::derive(m_idNamespace, u"dir/"_s + subCode));
        if (!insertNode(subNode, subCode, subCode + u" "_s + sub.value("name"_L1).toString(), 0, 0, false, {},
                        error))
            return false;
        int itemOrder = 0;
        for (const QJsonValue &i : sub.value("items"_L1).toArray()) {
            // The "code name" format was already checked by writeCatalog, which build runs before
            // the tree whenever a catalog exists.
            const QStringList pair = i.toString().split(u' ');
            const Node itemNode =
                child(subNode, ++itemOrder, StableId::derive(m_idNamespace, u"dir/"_s + pair.first()));
            if (!insertNode(itemNode, pair.first(), pair.first() + u" "_s + pair.last() + u"检验批"_s, 0, 0,
                            false, {}, error))
                return false;
            const QJsonArray forms = formsUnder.value(pair.first());
            // Forms go through writeEntries, so each one needs an id and a form path; their order
            // restarts at 1 under each sub-item.
            if (!writeEntries(forms, itemNode, error))
                return false;
            m_placedForms += int(forms.size());
        }
    }
    return true;
}

// Loads the form file with the entry's override applied. isGB defaults to whether the form is a
// lot form. The finished sheet is encoded into the node's document before the node row is written.
bool TemplateProjectBuilder::writeForm(const QJsonObject &entry, const Node &node, QString *error)
{
    FormFile form;
    if (!form.load(QDir(m_contentDir).filePath(entry.value("form"_L1).toString()),
                   entry.value("override"_L1).toObject(), error))
        return false;
    const QJsonObject &description = form.description();
    FormSheet &sheet = form.sheet();
    const QString code = description.value("code"_L1).toString();
    const QString name = description.value("name"_L1).toString();
    const int flag = entry.value("flag"_L1).toInt(0);
    const bool isGB = description.value("isGB"_L1).toBool(form.isLot());
    const QByteArray document = WorkbookCodec::encode(sheet.finish());
    if (!insertNode(node, code, name, 1, flag, isGB, document, error))
        return false;

    // Each binding is resolved by item name to a project-information id; an unknown name fails the
    // whole build.
    for (const FormSheet::Binding &binding : sheet.bindings()) {
        const QString itemId = m_library.projectItemId(binding.item);
        if (itemId.isEmpty())
            return fail(error, u"%1 binds \"%2\", which the library does not hold"_s.arg(name, binding.item));
        if (!m_db->execute(
                u"insert into zl_CellInfo(clif_ManagerInfoID, clif_ContentInfoID, clif_Sheet, clif_Row, "
                "clif_Col, clif_Type, clif_CodeName) values (?, ?, 0, ?, ?, 4, ?)"_s,
                {node.id, itemId, binding.row, binding.col, binding.item}))
            return fail(error, m_db->lastError());
    }
    int runOrder = 0;
    for (const FormSheet::NumberRun &run : sheet.numberRuns()) {
        if (!m_db->execute(u"insert into zl_CellBhSet(cbse_ManagerInfoID, cbse_IOrder, cbse_Sheet, cbse_Row, "
                           "cbse_StartCol, cbse_BhNum, cbse_BhLen) values (?, ?, 0, ?, ?, ?, ?)"_s,
                           {node.id, ++runOrder, run.row, run.startCol, run.count, run.width}))
            return fail(error, m_db->lastError());
    }
    // Standard-set ids derive from the node id and the 1-based row order, so the same form at the
    // same node gets the same ids. One over value fills both the GB and QB columns, and it is null
    // when unset.
    int setOrder = 0;
    for (const FormSheet::StandardRow &row : sheet.standardRows()) {
        ++setOrder;
        const QVariant over = row.over ? QVariant(*row.over) : QVariant(QMetaType(QMetaType::Double));
        if (!m_db->execute(
                u"insert into zl_StandardSet(stse_StandardSetID, stse_ManagerInfoID, stse_Iorder, "
                u"stse_SheetIndex, "
                "stse_GroupRow, stse_GroupCol, stse_Row, stse_StartCol, stse_EndCol, stse_GBRate, "
                "stse_QBRate, "
                "stse_ErrRate, stse_GBOver, stse_QBOver, stse_GBHyper, stse_GBUnder, stse_QBHyper, "
                "stse_QBUnder, "
                "stse_Unit, stse_PDRow, stse_PDCol) values (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {StableId::derive(node.id, u"set/%1"_s.arg(setOrder)),
                 node.id,
                 setOrder,
                 row.groupRow,
                 row.groupCol,
                 row.row,
                 row.startCol,
                 row.endCol,
                 row.gbRate,
                 row.qbRate,
                 row.errRate,
                 over,
                 over,
                 row.gbUpper,
                 row.gbLower,
                 row.qbUpper,
                 row.qbLower,
                 row.unit,
                 row.pdRow,
                 row.pdCol}))
            return fail(error, m_db->lastError());
    }
    const QJsonObject settings = description.value("settings"_L1).toObject();
    // A table without an owner column holds the project's one row: only the marked template
    // writes it (a variant placed beside it keeps its settings in the source for the user).
    const bool ownedRow = !settingsTables().value(settings.value("table"_L1).toString()).isEmpty();
    if (!settings.isEmpty() && (ownedRow || flag != 0) && !writeSettingsRow(node.id, settings, error))
        return false;
    return true;
}

// Unknown tables are rejected. The owner column, when there is one, comes first with the node id,
// followed by the given values in JSON key order.
bool TemplateProjectBuilder::writeSettingsRow(const QString &nodeId, const QJsonObject &settings,
                                              QString *error)
{
    const QString table = settings.value("table"_L1).toString();
    if (!settingsTables().contains(table))
        return fail(error, u"unknown settings table %1"_s.arg(table));
    const QStringList known = m_db->columns(table);
    QStringList columns;
    QVariantList values;
    const QString key = settingsTables().value(table);
    if (!key.isEmpty()) {
        columns << key;
        values << nodeId;
    }
    const QJsonObject fields = settings.value("values"_L1).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Column names cannot be bound, so only names of the table's own columns get into the text.
        if (!known.contains(it.key(), Qt::CaseInsensitive))
            return fail(error, u"%1 has no column %2"_s.arg(table, it.key()));
        columns << it.key();
        QVariant value = it.value().toVariant();
        // zl_PdInfoSet stores column numbers; the sources write letters as the dialogs show them.
        if (table == "zl_PdInfoSet"_L1 && it.value().isString())
            value = CellName::columnNumber(it.value().toString());
        values << value;
    }
    // One placeholder per column, in the same order as values.
    const QString placeholders = QStringList(columns.size(), u"?"_s).join(u", "_s);
    if (!m_db->execute(u"insert into %1(%2) values (%3)"_s.arg(table, columns.join(u", "_s), placeholders),
                       values))
        return fail(error, m_db->lastError());
    return true;
}

} // namespace tessel

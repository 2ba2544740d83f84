#pragma once

#include "core/store/NodeRow.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace tessel {

class DbConnection;

/**
 * The one access point to the node table `zl_ManagerInfo`: every statement on it is here, so the
 * visibility rule (`main_IsShow` non-zero; legacy -1 counts, NULL does not), the column list and
 * the identifier rules (upper-case GUID texts) are written once.
 *
 * Reads take a const connection; writes need a writable one and return false with the
 * connection's error when the statement fails. Writes emit the connection's modified() except the
 * quiet document store. Nothing here checks the structure rules of the tree (TreeEditor and
 * TableMaker do) or asks the user anything.
 */
class NodeStore
{
public:
    explicit NodeStore(DbConnection &db);
    explicit NodeStore(const DbConnection &db);

    QString lastError() const;
    // A database without the node table is no project, whatever engine made it.
    static bool isProjectDatabase(const DbConnection &db);

    // ---- Single nodes ---------------------------------------------------------------------------
    // The node whatever its visibility; nothing when there is no such row or it cannot be read.
    std::optional<NodeRow> row(const QString &id) const;
    bool isVisible(const QString &id) const;
    // An identifier or a position code, as a user names a node: the visible row first.
    QString resolve(const QString &idOrCode) const;

    // ---- Lists (in position-code order) ---------------------------------------------------------
    enum class Selection { Visible, All, DirectoriesAndTemplates };
    bool rows(Selection selection, QList<NodeRow> &rows) const;
    // Visible rows whose codes are in the set.
    bool rowsWithCodes(const QSet<QString> &codes, QList<NodeRow> &rows) const;
    // Codes of the visible tables.
    QStringList visibleTableCodes() const;
    // The lot tables that division records count: visible tables that are no generated sub-item
    // or statistics record (main_Flag neither 1 nor 2). False when the table cannot be read.
    bool lotTables(QList<NodeRow> &rows) const;
    // Visible tables last edited on a day from `from` to `to` (both included; a stored time of day
    // stays inside its day), each with its main_EditDate as stored; newest first or in code order.
    enum class EditOrder { NewestFirst, ByCode };
    bool tablesEditedBetween(const QDate &from, const QDate &to, EditOrder order,
                             QList<QPair<NodeRow, QString>> &rows) const;
    // Rows below a code (longer codes with that prefix), hidden ones included when `withHidden`.
    QList<NodeRow> below(const QString &idxCode, bool withHidden) const;
    // Visible children of a parent identifier.
    QList<NodeRow> visibleChildren(const QString &parentId) const;
    // The children of a parent identifier, hidden ones too when `withHidden`; false when the table
    // cannot be read (a caller that deletes them must not take a failed read for none).
    bool children(const QString &parentId, bool withHidden, QList<NodeRow> &rows) const;
    // Kinds of the visible direct children of a code.
    QList<NodeKind> childKinds(const QString &idxCode) const;
    // The kind of the visible node at a code; nothing when there is none.
    std::optional<NodeKind> kindAtCode(const QString &idxCode) const;
    // The visible sibling just before (up) or after a node of that code and length.
    QString neighbour(const QString &idxCode, bool up) const;
    // Visible nodes whose name is like "%text%" (case-insensitive for Latin letters; "%" and "_"
    // in the text act as wildcards, as users of the search know them).
    QStringList idsWithNameLike(const QString &text) const;
    // How many visible nodes of each kind there are; nothing when the table cannot be read.
    std::optional<QHash<NodeKind, int>> visibleCounts() const;
    int rootCount() const;
    QStringList hiddenIds() const;

    // Order and code of a new last child of `parentId` whose code extends `prefix`; hidden children
    // count. False (with a text) when the parent already has 999 children, the most three digits
    // can number.
    bool nextChild(const QString &parentId, const QString &prefix, int *order, QString *code,
                   QString *error) const;
    // The order number of the highest-coded child (hidden ones included), 0 when there is none.
    int lastChildOrder(const QString &parentId) const;

    // ---- Documents ------------------------------------------------------------------------------
    // The stored workbook of a visible node; nothing when the node is missing or hidden.
    std::optional<QByteArray> document(const QString &id) const;
    QByteArray attachment(const QString &id) const;
    // Stores a workbook and dates the node; `quietly` for a store that is no change of the user's.
    bool setDocument(const QString &id, const QByteArray &bytes, const QDate &editDate, bool quietly);
    bool setAttachment(const QString &id, const QByteArray &bytes);
    bool copyDocument(const QString &fromId, const QString &toId);

    // ---- Writes ---------------------------------------------------------------------------------
    bool insert(const NodeRow &row, int order, const QByteArray &document);
    // The same with the node's party and standard switches (main_IsSGDW, main_IsJLDW, main_IsGB)
    // and its edit date, as an import brings them.
    struct Switches
    {
        bool construction = false;
        bool supervision = false;
        bool national = false;
    };
    bool insert(const NodeRow &row, int order, const QByteArray &document, const Switches &switches,
                const QDate &editDate);
    // Copies the row of `sourceId` as a new row with every column taken over except those in
    // `replaced` (column name -> bound value; matched without case).
    bool copyRow(const QString &sourceId, const QHash<QString, QVariant> &replaced, QString *error = nullptr);
    // The same from the node table of a database attached under `sourceSchema`
    // (DbConnection::attach); columns the source lacks stay empty unless replaced.
    bool copyRowFrom(const QString &sourceSchema, const QString &sourceId,
                     const QHash<QString, QVariant> &replaced, QString *error = nullptr);
    bool setName(const QString &id, const QString &name);
    bool setKind(const QString &id, NodeKind kind);
    bool setVisible(const QString &id, bool visible);
    bool setCode(const QString &id, const QString &idxCode);
    bool setCodeAndOrder(const QString &id, const QString &idxCode, int order);
    bool remove(const QString &id);
    // Names every top-level node (the project file's name becomes the root's).
    bool nameTopLevel(const QString &name);
    // Deletes hidden tables with their rows in the tables that `ownedBy` lists (table -> key column).
    bool purgeHiddenTables(const QList<QPair<QString, QString>> &ownedBy);
    // Deletes every node: an import replaces a template's tree whole.
    bool removeAll();
    // Deletes every hidden node (rows of other tables are the caller's).
    bool removeHidden();
    // Result rows (`zl_PdResult`) follow renamed nodes.
    bool syncResultNames();

    // ---- Catalog codes and the standard switch ---------------------------------------------------
    // main_IsGB of every visible node by identifier (NULL reads as false); nothing when the table
    // cannot be read.
    std::optional<QHash<QString, bool>> nationalSwitches() const;
    // Stores a node's catalog code (main_Code) and its standard switch (main_IsGB).
    bool setCatalogCode(const QString &id, const QString &code, bool national);
    // The node's national-standard switch (main_IsGB; a stored NULL is false); nullopt when the
    // node has no row or the read fails.
    std::optional<bool> isNational(const QString &id) const;
    bool setNational(const QString &id, bool national);

    // ---- Record-template marks (main_Flag on template nodes) -------------------------------------
    // 1 marks the sub-item record template, 2 the statistics template, 3 the report-form template;
    // each mark is held by one template at most.
    enum TemplateMark { SubItemRecord = 1, Statistics = 2, ReportForm = 3 };
    // The visible template carrying the mark (the first in position-code order).
    std::optional<NodeRow> markedTemplate(TemplateMark mark) const;
    // Moves the mark to `templateId`: every other template loses it; the other marks stay.
    bool markTemplate(const QString &templateId, TemplateMark mark);
    // No template carries the mark any more.
    bool clearTemplateMark(TemplateMark mark);

private:
    bool write(const QString &sql, const QVariantList &params);

    DbConnection *m_db = nullptr;
    const DbConnection &m_read;
};

} // namespace tessel

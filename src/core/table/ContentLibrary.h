#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessel {

class DbConnection;
class Progress;
struct ProjectInfoItem;

/**
 * The content libraries in the program-wide library database (publicInfo.dat): items of five
 * kinds in zl_ContentInfo, their values in zl_ContentProperty. Usage:
 *
 *     DbConnection db;
 *     LibraryDatabase::open(db, programDir); // a missing library leaves db closed
 *     ContentLibrary library(db);
 *     for (const LibraryItem &item : library.items(ContentLibrary::General)) ...
 *
 * A library that is missing or unreadable shows nothing, picks nothing and writes nothing: every
 * read gives an empty result and every write fails. Each write is one transaction.
 */
struct LibraryItem
{
    QString id;
    QString parentId;
    QString idxCode;
    int order = 0;
    QString name;
    QString memo;
    int kind = 0;
    // Filled by items(): the index of the parent row in the list (-1 at top level) and the depth.
    int parent = -1;
    int level = 0;
};

struct LibraryValue
{
    QString id;
    QString itemId;
    int order = 0;
    QString name;
    QString value;
    QString memo;
};

/** One row of the project-information library: the field name, its default and its options. */
struct ProjectField
{
    QString id;
    QString name;
    QString value;
    QStringList options;
};

class ContentLibrary
{
public:
    enum Kind { General = 0, System = 1, Rules = 2, Comments = 3, ProjectInformation = 4 };
    static inline const QString RootId = QStringLiteral("00000000-0000-0000-0000-000000000000");

    explicit ContentLibrary(DbConnection &db);

    bool isAvailable() const;
    QString lastError() const;

    // ---- Items ----------------------------------------------------------------------------------
    // The items of one kind in code order, with parent and level from their position codes.
    QList<LibraryItem> items(int kind, Progress *progress = nullptr) const;
    std::optional<LibraryItem> item(const QString &id) const;
    // A sibling of `siblingOf` (top level when it is empty or top-level), or a child of `childOf`.
    std::optional<LibraryItem> addItem(int kind, const QString &siblingOf);
    std::optional<LibraryItem> addChild(int kind, const QString &parentId);
    bool rename(const QString &id, const QString &name);
    bool hasChildren(const QString &id) const;
    // The item, every descendant and all their values.
    bool remove(const QString &id);

    // ---- Values ---------------------------------------------------------------------------------
    QList<LibraryValue> values(const QString &itemId) const;
    std::optional<LibraryValue> value(const QString &valueId) const;
    // General and system information: the values one per line.
    QString valuesText(const QString &itemId) const;
    bool setValuesText(const QString &itemId, const QString &text);

    // ---- Rules ----------------------------------------------------------------------------------
    bool setMemo(const QString &itemId, const QString &memo);
    QByteArray ruleWorkbook(const QString &itemId) const;
    bool setRuleWorkbook(const QString &itemId, const QByteArray &bytes);

    // ---- Expert comments ------------------------------------------------------------------------
    std::optional<LibraryValue> addComment(const QString &categoryId);
    bool setCommentLabel(const QString &valueId, const QString &label);
    bool setCommentText(const QString &valueId, const QString &text);
    bool removeValue(const QString &valueId);

    // ---- Project information --------------------------------------------------------------------
    QList<ProjectField> projectFields() const;
    // A new top-level field at the end (order 1 + largest, code from the order).
    std::optional<ProjectField> addProjectField();
    // The options replaced by the non-blank lines, numbered from 1.
    bool setOptions(const QString &itemId, const QStringList &options);
    // Stores the list as the dialog leaves it: names, defaults and the order of the rows. With
    // replace (after an import) every field is written anew with the list's identifiers, and the
    // options of fields that are gone go too.
    bool storeProjectFields(const QList<ProjectField> &fields, bool replace);
    // The project's values become options of the field of the same name (case-insensitive),
    // except "工程名称" and empty values, unless the field has that option already.
    bool learn(const QList<ProjectInfoItem> &values);

    // ---- Bindings -------------------------------------------------------------------------------
    // The kind a cell note binds to, -1 for none (or when the library cannot be read).
    int noteKind(const QString &note) const;

private:
    std::optional<LibraryItem> insertItem(int kind, const QString &parentId, const QString &parentCode);
    bool writeValues(const QString &itemId, const QStringList &lines, const QString &name = {});

    DbConnection &m_db;
};

} // namespace tessel

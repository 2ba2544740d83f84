#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tessel {

class DbConnection;

/**
 * Writes the program-wide library (系统文件/publicInfo.dat) from its readable source: the
 * project-information items with their default values and options, the general and system
 * information trees with their values, the rules with their texts and the expert-comment
 * categories with their comments. Keeps the project-information items for the template builder,
 * which binds cells and fills zl_ProjectInfo with them.
 */
class LibraryBuilder
{
public:
    struct ProjectItem
    {
        QString id;
        QString name;
        QString value;
    };

    bool load(const QString &sourcePath, QString *error);
    bool write(const QString &targetPath, QString *error) const;

    const QList<ProjectItem> &projectItems() const { return m_projectItems; }
    // The id of a project-information item by name; empty when there is none.
    QString projectItemId(const QString &name) const { return m_projectIds.value(name); }

private:
    bool writeTree(DbConnection &db, const QJsonArray &items, int kind, const QString &parentId,
                   const QString &parentCode, QString *error) const;
    bool writeProperty(DbConnection &db, const QString &itemId, int order, const QString &name,
                       const QString &value, const QString &memo, QString *error) const;

    QJsonObject m_source;
    QList<ProjectItem> m_projectItems;
    QHash<QString, QString> m_projectIds;
};

} // namespace tessel

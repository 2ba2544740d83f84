#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tessel {

class DbConnection;
class FormFile;
class LibraryBuilder;

/**
 * Writes one template project (.zlpk) from its readable source: the schema at the current
 * version, the fixed zl_config and zl_TemplateInfo rows, the project information taken from the
 * library, the division catalog, and the document tree. Tree entries are directories, forms
 * (templates laid out from form files) and whole catalog divisions, which become directories of
 * sub-divisions and sub-items ("… 检验批") that the "forms" list then fills with lot templates.
 * Each template brings its workbook, bindings, numbering runs, standard set and, for the marked
 * templates, its settings row.
 */
class TemplateProjectBuilder
{
public:
    TemplateProjectBuilder(const QString &contentDir, const LibraryBuilder &library);

    bool build(const QString &sourcePath, const QString &targetPath, QString *error);

private:
    struct Node
    {
        QString id;
        QString parentId;
        QString idxCode;
        int order = 0;
    };

    bool writeCatalog(const QJsonObject &catalog, QString *error);
    bool writeEntries(const QJsonArray &entries, const Node &parent, QString *error);
    bool writeCatalogDivision(const QString &code, const Node &parent, QString *error);
    bool insertNode(const Node &node, const QString &code, const QString &name, int type, int flag, bool isGB,
                    const QByteArray &document, QString *error);
    bool writeForm(const QJsonObject &entry, const Node &parent, QString *error);
    bool writeSettingsRow(const QString &nodeId, const QJsonObject &settings, QString *error);
    Node child(const Node &parent, int order, const QString &id) const;
    bool fail(QString *error, const QString &text) const;

    QString m_contentDir;
    const LibraryBuilder &m_library;
    DbConnection *m_db = nullptr;
    QJsonObject m_project;
    QJsonObject m_catalog;
    QString m_idNamespace;
    QString m_editDate;
    QString m_file;
    int m_placedForms = 0;
};

} // namespace tessel

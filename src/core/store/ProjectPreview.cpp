/*
 * Gathers a project file's preview: version and edit-time lines from its config, its template
 * type, and counts of visible directories, templates and tables. Each call opens its own
 * connection; a file that is missing or will not open yields no lines or zero counts.
 */
#include "core/store/ProjectPreview.h"

#include "core/store/NodeStore.h"

#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "core/store/TemplateTypes.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace tessel {

QStringList ProjectPreview::lines(const QString &path)
{
    QStringList lines;
    DbConnection db;
    if (!QFileInfo(path).isFile() || !db.open(path, true))
        return lines;

    QSqlQuery config;
    // Only the first config row is read, and a column the file lacks gets no line.
    if (db.select(config, QStringLiteral("select * from zl_config")) && config.next()) {
        lines << QStringLiteral("软件支持文件版本号：") + QString::number(ProjectSchema::FileVersion);
        const QStringList columns = db.columns(QStringLiteral("zl_config"));
        if (columns.contains(QStringLiteral("conf_FileVer"), Qt::CaseInsensitive))
            lines << QStringLiteral("文件版本号：") + config.value(QStringLiteral("conf_FileVer")).toString();
        if (columns.contains(QStringLiteral("conf_EditDate"), Qt::CaseInsensitive))
            lines << QStringLiteral("修改时间：") + config.value(QStringLiteral("conf_EditDate")).toString();
    }
    QSqlQuery templet;
    // A missing or NULL template type gives no line rather than the name of type 0.
    if (db.select(templet, QStringLiteral("select tlin_Type from zl_TemplateInfo")) && templet.next() &&
        !templet.value(0).isNull())
        lines << QStringLiteral("模板类型：") + TemplateTypes::name(templet.value(0).toInt());
    return lines;
}

ProjectPreview::Counts ProjectPreview::counts(const QString &path, bool *ok)
{
    Counts counts;
    DbConnection db;
    const std::optional<QHash<NodeKind, int>> read =
        QFileInfo(path).isFile() && db.open(path, true) ? NodeStore(db).visibleCounts() : std::nullopt;
    // ok tells a failed read apart from a project with no visible nodes, since both leave the
    // counts at zero.
    if (ok)
        *ok = read.has_value();
    if (read) {
        counts.directories = read->value(NodeKind::Directory);
        counts.templates = read->value(NodeKind::Template);
        counts.tables = read->value(NodeKind::Table);
    }
    return counts;
}

} // namespace tessel

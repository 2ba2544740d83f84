#pragma once

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The benchmarks' project: a writable copy of the bundled civil template, and its lot templates.

// The copy in `dir` as "工程.zlpk"; empty when the bundled template is missing.
inline QString copyBundledProject(const QTemporaryDir &dir)
{
    const QString bundled = QStringLiteral(TESSEL_PROGRAM_DIR "/模板/土建/建筑工程质量验收资料.zlpk");
    const QString project = dir.filePath(QStringLiteral("工程.zlpk"));
    if (!QFile::copy(bundled, project))
        return {};
    QFile::setPermissions(project, QFile::permissions(project) | QFileDevice::WriteOwner);
    return project;
}

// The templates under a "检验批" directory, in tree order.
inline QStringList lotTemplates(const tessel::DbConnection &db)
{
    const tessel::NodeStore store(db);
    QList<tessel::NodeRow> rows;
    store.rows(tessel::NodeStore::Selection::Visible, rows);
    QStringList templates;
    for (const tessel::NodeRow &row : std::as_const(rows)) {
        if (row.kind != tessel::NodeKind::Template)
            continue;
        const std::optional<tessel::NodeRow> parent = store.row(row.parentId);
        if (parent && parent->name.contains(QStringLiteral("检验批")))
            templates << row.id;
    }
    return templates;
}

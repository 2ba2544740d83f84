#pragma once

#include "support/ProjectBuilder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel::test {

/** One project information item of a fixture library (coin_Type 4 unless `kind` says otherwise). */
struct LibraryItemSpec
{
    QString id;
    QString name;
    QString value;
    int order = 0;
    QStringList options = {};
    int kind = 4;
};

/**
 * What the new-project wizard reads, written into a test's program directory: the library
 * "系统文件/publicInfo.dat" with project information items, and template projects in the
 * specialty folders of the template directory ("模板").
 */
class WizardContent
{
public:
    // The library with these items (options in the order given).
    static bool writeLibrary(const QString &programDir, const QList<LibraryItemSpec> &items);
    // A template project at 模板/<specialty>/<name>.zlpk; returns its path (empty on failure).
    static QString writeTemplate(const QString &programDir, const QString &specialty, const QString &name,
                                 const QList<NodeSpec> &nodes);

    // Three information items, deliberately stored out of order ("工程名称" first by coin_Iorder),
    // and one item of another kind that the wizard must not list.
    static QList<LibraryItemSpec> sampleItems();
    // A small structure: a directory with a template and a table, a second directory with a
    // deeper chain, and a hidden directory and a hidden table.
    static QList<NodeSpec> sampleNodes();
};

} // namespace tessel::test

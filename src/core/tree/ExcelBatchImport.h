#pragma once

#include "core/store/NodeRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

class DbConnection;
class Progress;

/**
 * Brings a batch of Excel workbooks into a project ("导入Excel(批量)"): each file is read by the
 * engine's Excel readers (ExcelImporter, .xls and .xlsx whatever the extension says) and becomes a
 * new template under a directory, named after the file without folder and last extension, as the
 * directory's next child (hidden children count, as for every new node). Each file is its own
 * transaction: a file that cannot be read or stored leaves nothing behind and is reported with the
 * reason; the others are still imported. Nothing is skipped without a word.
 */
class ExcelBatchImport
{
public:
    struct Outcome
    {
        enum class State { Pending, Imported, Failed };
        QString path;
        State state = State::Pending;
        QString reason; // why a file failed; for an imported one, what was left out
        NodeRow node;   // the new template of an imported file
    };

    static inline const QString ProgressText = QStringLiteral("正在导入Excel文件中...");

    // The new node's name: the file name without folder and without what follows its last dot.
    static QString nodeName(const QString &path);
    // Workbooks go under a directory that is not at top level.
    static bool canImportInto(const DbConnection &db, const QString &directoryId);

    // Imports one file; the outcome says whether it was imported or why not.
    static Outcome importFile(DbConnection &db, const QString &directoryId, const QString &path);
    // Imports the files in order, stepping the progress with "正在导入“name”" per file; stops
    // before the next file when the progress is cancelled (those stay Pending). `handled`, when
    // given, hears of each file as soon as it is done (its index in `paths` and its outcome).
    using Handled = std::function<void(int index, const Outcome &outcome)>;
    static QList<Outcome> importFiles(DbConnection &db, const QString &directoryId, const QStringList &paths,
                                      Progress *progress = nullptr, const Handled &handled = {});
};

} // namespace tessel

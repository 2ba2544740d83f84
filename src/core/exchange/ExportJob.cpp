#include "core/exchange/ExportJob.h"

#include "core/exchange/OutputWorkbook.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/shell/SafeFile.h"
#include "core/workbook/PdfExporter.h"
#include "core/workbook/XlsxExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// One table on its way out: where it goes and the file it is converted into first.
struct Pending
{
    QString name;
    QString target;
    QString part;
    std::future<QString> conversion; // the error, empty when written
    QString failure;                 // set when the table never got to conversion
};

QString cannotWrite(const QString &target)
{
    return u"无法写入文件“%1”"_s.arg(QDir::toNativeSeparators(target));
}

// Writes the workbook to `path`, the staging file of `target`; the reason shown to the user,
// empty on success. Runs on a worker thread.
QString convert(const WorkbookData &data, const QString &path, const QString &target,
                ExportNaming::Format format, const QString &title)
{
    if (format == ExportNaming::Format::Pdf) {
        PdfExporter::Options options;
        options.title = title;
        const PdfExporter::Result result = PdfExporter::write(path, data, options);
        if (result.ok)
            return {};
        // The printer's reasons are the user's; a file that could not be put in place is named
        // by its target, not the staging name.
        return result.error.contains(QDir::toNativeSeparators(path)) ? cannotWrite(target) : result.error;
    }
    // The workbook always converts; the xlsx writer fails only on its output.
    return XlsxExporter::write(path, data) ? QString() : cannotWrite(target);
}

// The user's choice in the save dialog brought to the format's extension.
QString withExtension(const QString &path, ExportNaming::Format format)
{
    const QFileInfo info(path);
    if (info.fileName().endsWith(ExportNaming::extension(format), Qt::CaseInsensitive))
        return path;
    const QString name = ExportNaming::fileName(info.fileName(), format);
    return name.isEmpty() ? QString() : info.dir().filePath(name);
}

} // namespace

int ExportJob::defaultJobs()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

ExportJob::Result ExportJob::run(ProjectSession &session, const QList<Item> &items, const Options &options,
                                 Prompter &prompter, Progress *progress)
{
    Result result;
    const QString folder = ExportNaming::exportFolder(options.chosenFolder, options.topLevelName);
    if (folder.isEmpty()) {
        result.folderError = u"工程名称“%1”不能用作文件夹名称"_s.arg(options.topLevelName);
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.folderError = u"无法创建文件夹“%1”"_s.arg(QDir::toNativeSeparators(folder));
        return result;
    }
    result.folder = folder;

    const int jobs = std::max(1, options.jobs);
    // Long-lived workers: fonts are cached per thread, so a thread per table would load the CJK
    // fonts again for every table.
    QThreadPool workers;
    workers.setMaxThreadCount(jobs);
    workers.setExpiryTimeout(-1);
    std::deque<Pending> inFlight;
    QSet<QString> claimed; // targets of this run: a later table of the same name asks too
    // Puts the oldest conversion's file in place; files land in the order given.
    const auto settleOldest = [&] {
        Pending pending = std::move(inFlight.front());
        inFlight.pop_front();
        if (!pending.conversion.valid()) {
            result.failed.append({pending.name, pending.failure});
            return;
        }
        QString error = pending.conversion.get();
        if (error.isEmpty() && !SafeFile::commit(pending.part, pending.target, nullptr, SafeFile::Scratch))
            error = cannotWrite(pending.target);
        if (error.isEmpty()) {
            result.written << pending.target;
        } else {
            QFile::remove(pending.part);
            result.failed.append({pending.name, error});
        }
    };

    if (progress)
        progress->begin(u"正在导出..."_s, int(items.size()));
    for (const Item &item : items) {
        if (progress && progress->cancelled()) {
            result.cancelled = true;
            break;
        }
        if (progress)
            progress->step(item.name);
        const QString fileName = ExportNaming::fileName(item.name, options.format);
        // Failures wait their turn behind the conversions, so the list is in the order given.
        const auto fail = [&](const QString &reason) {
            Pending failed;
            failed.name = item.name;
            failed.failure = reason;
            inFlight.push_back(std::move(failed));
        };
        if (fileName.isEmpty()) {
            fail(u"名称不能用作文件名"_s);
            continue;
        }
        QString target = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(target) || claimed.contains(target)) {
            if (prompter.ask(OverwriteQuestion, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
                const QString chosen =
                    prompter.pickSaveFile(u"另存为"_s, target, ExportNaming::filter(options.format));
                if (chosen.isEmpty()) {
                    ++result.skipped;
                    continue;
                }
                target = withExtension(chosen, options.format);
                if (target.isEmpty()) {
                    fail(u"所选的名称不能用作文件名"_s);
                    continue;
                }
            }
        }
        OutputWorkbook::Result loaded = OutputWorkbook::load(session, item.id);
        if (loaded.status != OutputWorkbook::Status::Loaded) {
            fail(loaded.error);
            continue;
        }
        claimed.insert(target);
        Pending pending;
        pending.name = item.name;
        pending.target = target;
        pending.part = SafeFile::stagingPath(target);
        const Format format = options.format;
        const QString title = QFileInfo(target).completeBaseName();
        auto work = [data = std::move(loaded.data), part = pending.part, target, format, title] {
            return convert(data, part, target, format, title);
        };
        if (jobs > 1) {
            auto promise = std::make_shared<std::promise<QString>>();
            pending.conversion = promise->get_future();
            auto task = std::make_shared<decltype(work)>(std::move(work));
            workers.start([promise, task] { promise->set_value((*task)()); });
        } else {
            pending.conversion = std::async(std::launch::deferred, std::move(work));
        }
        inFlight.push_back(std::move(pending));
        // Loading a table (database, automatic steps) runs here, beside the workers: with room
        // for only `jobs` tables in flight, a worker sat idle while the next one loaded. Twice as
        // many keep every worker busy; the files still land in order.
        while (int(inFlight.size()) >= (jobs > 1 ? 2 * jobs : 1))
            settleOldest();
    }
    while (!inFlight.empty())
        settleOldest();
    if (progress)
        progress->end();
    return result;
}

QString ExportJob::failureText(const Result &result)
{
    QStringList lines;
    if (!result.folderError.isEmpty())
        lines << u"导出失败：%1"_s.arg(result.folderError);
    if (!result.failed.isEmpty()) {
        lines << u"已导出 %1 个文件，以下 %2 个表格导出失败："_s.arg(result.written.size())
                     .arg(result.failed.size());
        for (const Failure &failure : result.failed)
            lines << failure.name + u"："_s + failure.reason;
    }
    return lines.join(u'\n');
}

void ExportJob::report(const Result &result, Prompter &prompter)
{
    if (!result.folderError.isEmpty() || !result.failed.isEmpty()) {
        prompter.warn(failureText(result));
        return;
    }
    // "导出完成" only when files were written; tables the user chose not to write are counted.
    if (!result.written.isEmpty()) {
        prompter.inform(result.skipped > 0
                            ? DoneMessage + u"\n未导出 %1 个表格（未覆盖已有文件）"_s.arg(result.skipped)
                            : DoneMessage);
    } else if (result.skipped > 0) {
        prompter.inform(u"没有导出任何文件：%1 个表格未覆盖已有文件"_s.arg(result.skipped));
    }
}

} // namespace tessel

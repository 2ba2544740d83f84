/*
 * Runs the unpacking child (tessel-cli tech unpack) on a hidden staging folder made inside the
 * target. Only when the child exits with 0 are the staged top-level entries moved into the target,
 * through ArchiveExtractor::moveInto. Every other outcome of LimitedProcess::run becomes an error
 * text in Result.error. The staging folder lives in an inner scope, so it is deleted before
 * removeCreatedFolders() runs. That order lets a failed run take away the folders it created for
 * the target.
 */
#include "core/services/ArchiveUnpacker.h"

#include "core/services/ArchiveExtractor.h"
#include "core/shell/LimitedProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tessel {

QString ArchiveUnpacker::defaultCliProgram()
{
    // A non-empty $TESSEL_CLI is returned as it stands; otherwise the executable is looked for
    // beside the running program.
    const QString configured = qEnvironmentVariable("TESSEL_CLI");
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    const QString name = u"tessel-cli.exe"_s;
#else
    const QString name = u"tessel-cli"_s;
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QStringList ArchiveUnpacker::childArguments(const QString &archive, const QString &folder)
{
    return {u"tech"_s, u"unpack"_s, archive, folder};
}

ArchiveUnpacker::Result ArchiveUnpacker::unpack(const QString &cliProgram, const QString &archive,
                                                const QString &targetDir, int timeoutMs,
                                                const std::function<bool()> &cancelled,
                                                const QStringList &only)
{
    Result result;
    if (!QFileInfo(archive).isFile()) {
        result.error = u"压缩包不存在：%1"_s.arg(archive);
        return result;
    }
    QString created;
    // created receives the topmost folder this call had to make, so a failure below removes
    // exactly those and nothing that already existed.
    if (!ArchiveExtractor::createFolder(targetDir, &created)) {
        result.error = u"无法创建文件夹：%1"_s.arg(targetDir);
        return result;
    }
    {
        // Removed with everything in it when this scope ends, whatever the child did.
        QTemporaryDir staging(QDir(targetDir).filePath(u".tessel-unpack-XXXXXX"_s));
        if (!staging.isValid()) {
            result.error = u"无法在目标文件夹中写入：%1（%2）"_s.arg(targetDir, staging.errorString());
        } else {
            LimitedProcess::Options options;
            options.timeoutMs = timeoutMs;
            options.cancelled = cancelled;
            const LimitedProcess::Result run =
                LimitedProcess::run(cliProgram, childArguments(archive, staging.path()), options);
            const QString said = QString::fromUtf8(run.err).trimmed();
            switch (run.status) {
            case LimitedProcess::Status::FailedToStart:
                result.error = u"无法启动解压程序：%1（%2）"_s.arg(cliProgram, said);
                break;
            case LimitedProcess::Status::TimedOut:
                // Whole seconds, truncated: the default 120000 ms reads as 120.
                result.error =
                    u"解压超时（%1 秒），压缩包可能已损坏：%2"_s.arg(timeoutMs / 1000).arg(archive);
                break;
            case LimitedProcess::Status::Cancelled:
                result.error = u"解压已取消：%1"_s.arg(archive);
                break;
            case LimitedProcess::Status::Crashed:
                result.error = u"解压程序意外退出，压缩包可能已损坏：%1"_s.arg(archive);
                break;
            case LimitedProcess::Status::Finished:
                // A child that ran to the end but failed explains itself on stderr; that text is
                // used as it stands, and the generic message only when it said nothing.
                if (run.exitCode != 0)
                    result.error = said.isEmpty() ? u"无法解压：%1"_s.arg(archive) : said;
                else
                    result.ok = ArchiveExtractor::moveInto(staging.path(), targetDir, &result.kept,
                                                           &result.error, only, &result.leftOut);
                break;
            }
        }
    }
    // This runs after staging is gone, so the folders created for the target are empty again when
    // nothing was moved.
    if (!result.ok)
        ArchiveExtractor::removeCreatedFolders(targetDir, created);
    return result;
}

} // namespace tessel

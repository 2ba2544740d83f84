/*
 * Runs LibreOffice headless once per convert() call over all inputs, through LimitedProcess with
 * the object's time limit and cancel hook. Success is judged in two stages: the process must
 * finish with exit code 0, and then each expected output file must exist and be non-empty. Each
 * run gets its own profile folder under the work folder, and that folder is removed when convert()
 * returns.
 */
#include "core/services/OfficeConverter.h"

#include "core/shell/LimitedProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tessel {

OfficeConverter::OfficeConverter(const QString &workDir, int timeoutMs)
    : m_workDir(workDir), m_timeoutMs(timeoutMs)
{}

QString OfficeConverter::findProgram()
{
    const QString configured = qEnvironmentVariable("TESSEL_SOFFICE");
    // A $TESSEL_SOFFICE that is set but not executable yields empty instead of falling back to the
    // search path, so the caller reports LibreOffice as missing.
    if (!configured.isEmpty())
        return QFileInfo(configured).isExecutable() ? configured : QString();
    for (const QString &name : {u"soffice"_s, u"libreoffice"_s}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString OfficeConverter::missingProgramMessage()
{
    return u"未找到 LibreOffice，无法显示 Word 文档。请安装 LibreOffice 的文字处理组件"
           u"（Debian/Ubuntu：sudo apt-get install libreoffice-writer-nogui），然后再打开文档。"_s;
}

bool OfficeConverter::convert(const QStringList &inputs, const QString &filter, const QString &outDir,
                              const QString &inputFilter, QString *error) const
{
    // Stores text in error when the caller asked for it and returns false, so each failure path is
    // a single return.
    auto failed = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString program = findProgram();
    if (program.isEmpty())
        return failed(missingProgramMessage());
    if (!QDir().mkpath(m_workDir) || !QDir().mkpath(outDir))
        return failed(u"无法创建文件夹：%1"_s.arg(QFileInfo(outDir).isDir() ? m_workDir : outDir));
    QTemporaryDir profile(QDir(m_workDir).filePath(u"office-profile-XXXXXX"_s));
    if (!profile.isValid())
        return failed(u"无法创建临时文件夹：%1（%2）"_s.arg(m_workDir, profile.errorString()));

    // The profile path goes in as a file URL, percent-encoded so spaces or non-ASCII characters in
    // the work folder survive.
    QStringList arguments = {u"-env:UserInstallation="_s +
                                 QUrl::fromLocalFile(profile.path()).toString(QUrl::FullyEncoded),
                             u"--headless"_s,
                             u"--invisible"_s,
                             u"--nologo"_s,
                             u"--norestore"_s,
                             u"--nolockcheck"_s,
                             u"--convert-to"_s,
                             filter};
    if (!inputFilter.isEmpty())
        arguments << u"--infilter=%1"_s.arg(inputFilter);
    arguments << u"--outdir"_s << outDir;
    for (const QString &input : inputs)
        arguments << QFileInfo(input).absoluteFilePath();

    LimitedProcess::Options options;
    options.timeoutMs = m_timeoutMs;
    options.cancelled = m_cancelled;
    // File names reach LibreOffice through the locale's encoding; UTF-8 keeps every name intact.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    options.environment = environment;
    const LimitedProcess::Result run = LimitedProcess::run(program, arguments, options);
    // stderr then stdout, joined, so whichever stream LibreOffice wrote to ends up in the message.
    const QString said = QString::fromUtf8(run.err + run.out).trimmed();
    switch (run.status) {
    case LimitedProcess::Status::FailedToStart:
        return failed(u"无法启动 LibreOffice：%1（%2）"_s.arg(program, said));
    case LimitedProcess::Status::TimedOut:
        return failed(u"LibreOffice 在 %1 秒内未完成转换，已停止。"_s.arg(m_timeoutMs / 1000));
    case LimitedProcess::Status::Cancelled:
        return failed(u"转换已取消。"_s);
    case LimitedProcess::Status::Crashed:
        return failed(u"LibreOffice 意外退出。\n%1"_s.arg(said));
    case LimitedProcess::Status::Finished:
        break;
    }
    if (run.exitCode != 0)
        return failed(u"LibreOffice 转换失败（退出码 %1）。\n%2"_s.arg(run.exitCode).arg(said));
    // LibreOffice ends with 0 even when it could not load an input; the missing output says so.
    const QString extension = filter.section(u':', 0, 0);
    for (const QString &input : inputs) {
        // The expected output is outDir/<complete base name>.<extension>, so input report.v2.docx
        // with a pdf filter must have produced outDir/report.v2.pdf.
        const QFileInfo output(QDir(outDir).filePath(QFileInfo(input).completeBaseName() + u'.' + extension));
        if (!output.isFile() || output.size() == 0)
            return failed(
                u"LibreOffice 无法转换文件“%1”，文件可能已损坏。"_s.arg(QFileInfo(input).fileName()));
    }
    return true;
}

} // namespace tessel

// tessel-cli: core operations for scripting, batch work and end-to-end tests.
#include "CliVerb.h"

#include "core/shell/ProgramDirectory.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

using namespace tessel;
using namespace tessel::cli;

namespace {
void write(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Scripts read stderr for the system's messages; the toolkit's own chatter (missing runtime
// folders, font notes) stays out unless TESSEL_DEBUG asks for it.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg || qEnvironmentVariableIsSet("TESSEL_DEBUG"))
        write(stderr, message + u'\n');
}

void printUsage(CliIo &io)
{
    QString text = QStringLiteral("usage: tessel-cli [--home DIR] VERB ARGS...\nverbs:\n");
    for (const QString &usage : CliVerb::usages())
        text += QStringLiteral("  ") + usage + u'\n';
    io.err(text);
}
} // namespace

int main(int argc, char **argv)
{
    // Painting and PDF output need a GUI application object; offscreen keeps the CLI headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    CliIo io{[](const QString &t) { write(stdout, t); }, [](const QString &t) { write(stderr, t); }};

    QStringList args = app.arguments().mid(1);
    const QString programDir = ProgramDirectory::resolve(args, QCoreApplication::applicationDirPath());
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(io);
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    const CliVerb *verb = CliVerb::find(args.first());
    if (!verb) {
        io.err(QStringLiteral("unknown verb: ") + args.first() + u'\n');
        printUsage(io);
        return ExitUsage;
    }
    return verb->run(args.mid(1), programDir, io);
}

// The Tessel desktop program.
#include "core/shell/OpenRequestServer.h"
#include "core/shell/ProgramDirectory.h"
#include "core/shell/TSysSettingConfig.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/ShellPictures.h"
#include "gui/shell/TSplashDlg.h"
#include "gui/shell/Translations.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>

#include <cstring>

namespace {

const char *const Usage = "usage: tessel [--home DIR] [PROJECT.zlpk]\n"
                          "       tessel --send-open PATH   hand a file to the running program\n"
                          "       tessel --help | --version\n"
                          "The program directory is DIR, else $TESSEL_HOME, else the executable's folder.\n";

// --help, --version and unknown options are answered on the terminal; -1 means: start the program.
int answerOptions(int argc, char **argv)
{
    // A throwaway QCoreApplication exists here only to supply the argument list. It is destroyed
    // on return, before main builds the application object it needs, because Qt allows only one
    // application object at a time.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString programDir =
        tessel::ProgramDirectory::resolve(args, QCoreApplication::applicationDirPath());
    const QString first = args.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        QTextStream(stdout) << Usage;
        return 0;
    }
    if (first == QLatin1String("--version")) {
        const tessel::TSysSettingConfig settings(programDir);
        QTextStream(stdout) << settings.appName() << ' ' << settings.appVersion() << '\n';
        return 0;
    }
    // --send-open is let through for main to handle; any other argument starting with a dash is
    // refused with exit code 2.
    if (first.startsWith(u'-') && first != QLatin1String("--send-open")) {
        QTextStream(stderr) << "tessel: unknown option " << first << '\n' << Usage;
        return 2;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    // A non-negative value means the option was already answered, and it becomes the exit code.
    if (const int answered = answerOptions(argc, argv); answered >= 0)
        return answered;

    // `tessel --send-open PATH` hands a file to the running program of this user and ends.
    if (argc >= 2 && std::strcmp(argv[1], "--send-open") == 0) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        // A missing PATH gives exit code 2; any arguments after PATH are ignored.
        if (args.size() < 3) {
            QTextStream(stderr) << "usage: tessel --send-open PATH\n";
            return 2;
        }
        if (!tessel::OpenRequestServer::send(args.at(2))) {
            QTextStream(stderr) << "tessel: no running program accepted the path\n";
            return 1;
        }
        return 0;
    }

    QApplication app(argc, argv);
    app.setWindowIcon(tessel::ShellPictures::appIcon());
    tessel::Translations::install(app);
    QStringList args = app.arguments().mid(1);
    const QString programDir =
        tessel::ProgramDirectory::resolve(args, QCoreApplication::applicationDirPath());
    // Empty when no project file was named, in which case the window opens without one.
    const QString commandLineProject = args.value(0);

    {
        // The settings and splash live in their own scope, so both are destroyed once exec returns
        // and before the main window is built.
        const tessel::TSysSettingConfig settings(programDir);
        tessel::TSplashDlg splash(settings.appName(), settings.appVersion());
        splash.exec();
    }

    tessel::TmainDlg window(programDir, commandLineProject);
    // Without a window manager (a virtual display) maximising does nothing: size it as well.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    // Runs the event loop until the window closes and returns its exit code.
    return app.exec();
}

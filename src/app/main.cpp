// The Tessel desktop program.
#include "gui/shell/TmainDlg.h"

#include "core/shell/ProgramDirectory.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString programDir = tessel::ProgramDirectory::resolve(args, QCoreApplication::applicationDirPath());

    tessel::TmainDlg window(programDir, args.value(0));
    window.showMaximized();
    return app.exec();
}

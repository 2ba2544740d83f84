// Builds the program directory from the content sources: tessel-content-builder CONTENT_DIR PROGRAM_DIR
#include "ContentBuilder.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Pictures are drawn without a screen; the build machine may have none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: tessel-content-builder CONTENT_DIR PROGRAM_DIR\n";
        return 2;
    }
    tessel::ContentBuilder builder(args.at(1), args.at(2));
    QString error;
    if (!builder.build(&error)) {
        err << "tessel-content-builder: " << error << "\n";
        return 1;
    }
    return 0;
}

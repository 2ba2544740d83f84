// Builds the technical briefing library: tessel-techdocs-builder CONTENT_DIR PROGRAM_DIR WORK_DIR
#include "TechDocsBuilder.h"

#include <QCoreApplication>
#include <QTextStream>

// Exits with 2 when the argument count is wrong, 1 when the build fails (its message goes to
// stderr after the program name), and 0 on success.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 4) {
        err << "usage: tessel-techdocs-builder CONTENT_DIR PROGRAM_DIR WORK_DIR\n";
        return 2;
    }
    // The constructor makes all three paths absolute, so relative arguments count from the current
    // directory.
    tessel::TechDocsBuilder builder(args.at(1), args.at(2), args.at(3));
    QString error;
    if (!builder.build(&error)) {
        err << "tessel-techdocs-builder: " << error << "\n";
        return 1;
    }
    return 0;
}

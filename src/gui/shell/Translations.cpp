/*
 * Makes Simplified Chinese the default locale and installs Qt's own translation catalogues for it;
 * each translator is parented to the application, so it lives as long as the application does.
 */
#include "gui/shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tessel {

bool Translations::install(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // The program is Chinese whatever the desktop's locale; dates and numbers follow suit.
    QLocale::setDefault(chinese);
    bool any = false;
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(chinese, catalogue, QStringLiteral("_"), folder)) {
            app.installTranslator(translator);
            any = true;
        } else {
            // A catalogue that does not load is discarded, so only loaded translators stay
            // installed; one loaded catalogue is enough for a true result.
            delete translator;
        }
    }
    return any;
}

} // namespace tessel

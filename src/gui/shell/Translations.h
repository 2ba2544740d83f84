#pragma once

class QCoreApplication;

namespace tessel {

/**
 * The toolkit's own texts in Simplified Chinese: file dialogs, message-box buttons, print dialogs
 * and the context menus of text fields speak the language of the program's own texts.
 */
class Translations
{
public:
    // Loads Qt's zh_CN catalogues (qtbase, and qt for the rest); false when none was found, in
    // which case the toolkit stays English.
    static bool install(QCoreApplication &app);
};

} // namespace tessel

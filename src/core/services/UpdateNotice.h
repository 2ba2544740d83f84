#pragma once

#include <QString>

namespace tessel {

/**
 * The answer of the update server and the notice made from it. The answer is the version text,
 * the separator "│" (U+2502), one further character and the message; the message holds the
 * release notes, again "│", one character and the download address up to its end. "?" in the
 * version and "┆" in the notes are noise of the server and dropped.
 */
class UpdateNotice
{
public:
    struct Answer
    {
        bool valid = false;
        QString versionText;
        int remoteNumber = 0;
        int localNumber = 0;
        QString message;
        bool isNewer() const { return localNumber < remoteNumber; }
    };

    // An answer without the separator is not valid.
    static Answer parseAnswer(const QString &body, const QString &localVersion);
    // "1.2.3" -> 123; 0 when what is left is not a number.
    static int versionNumber(const QString &version);
    // Everything after the first "│" and the character that follows it; empty when the message
    // holds nothing there (one character or none, for instance).
    static QString downloadAddress(const QString &message);
    // The message without "┆", without the address and without "│".
    static QString notes(const QString &message);
};

} // namespace tessel

#pragma once

#include <QByteArray>
#include <QString>

namespace tessel {

/**
 * A seal's password as the register keeps it: never the password itself but a salted, slow
 * hash in one self-describing text, "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash
 * in base64). An empty text means the seal has no password. Registers written by older versions
 * hold the plain password; such a value still verifies and isHashed() tells the writer to store
 * it hashed. Every comparison takes the same time whatever the typed text.
 */
class SealPassword
{
public:
    static constexpr int DefaultIterations = 120000;

    // The stored text for a typed password; empty for an empty password (no password).
    static QString hash(const QString &password, int iterations = DefaultIterations);
    // Whether the typed text unlocks the stored value (hashed or a legacy plain value).
    static bool verify(const QString &stored, const QString &typed);
    // Whether the stored value is in the hashed form (an empty value counts as hashed: nothing
    // to protect).
    static bool isHashed(const QString &stored);
    // The value to write for a stored one: hashed values and "no password" stay, a legacy plain
    // value is hashed.
    static QString upgraded(const QString &stored);

    // Equal-time comparison of two byte strings of the same length.
    static bool equalBytes(const QByteArray &a, const QByteArray &b);

private:
    struct Parsed
    {
        bool ok = false;
        int iterations = 0;
        QByteArray salt;
        QByteArray hash;
    };
    static Parsed parse(const QString &stored);
    static QByteArray derive(const QString &password, const QByteArray &salt, int iterations);
};

} // namespace tessel

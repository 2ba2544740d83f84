/*
 * Stores and checks seal passwords as "pbkdf2-sha256$iterations$salt$hash" texts. hash() draws a
 * random salt and runs derive(). verify() and isHashed() go through parse(), which accepts a text
 * only when all four fields are well formed. verify() then derives again with the stored salt and
 * count and compares the result through equalBytes(). upgraded() keeps parseable or empty values
 * and hashes anything else.
 */
#include "core/seals/SealPassword.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

const QString Scheme = u"pbkdf2-sha256"_s;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A register is outside input: a crafted iteration count must not hang the program.
constexpr int MaxIterations = 10'000'000;

} // namespace

QByteArray SealPassword::derive(const QString &password, const QByteArray &salt, int iterations)
{
    // PBKDF2 with SHA-256 over the password's UTF-8 bytes gives a 32-byte key. The same password,
    // salt and count always give the same key, which verify() relies on.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              HashBytes);
}

QString SealPassword::hash(const QString &password, int iterations)
{
    if (password.isEmpty())
        return {};
    // Every call draws sixteen fresh bytes from the system generator, so hashing one password
    // twice gives two different texts.
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, iterations);
    return u"%1$%2$%3$%4"_s.arg(Scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

SealPassword::Parsed SealPassword::parse(const QString &stored)
{
    Parsed parsed;
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return parsed;
    bool numeric = false;
    parsed.iterations = parts.at(1).toInt(&numeric);
    const auto salt =
        QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key =
        QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Any bad field fails the whole text. For example, 16 salt bytes and a 32-byte key arrive as
    // 24 and 44 base64 characters. A count of 0 or above MaxIterations, a base64 error, or a key
    // of another length leaves ok false. Salt and hash are filled either way but are only read
    // when ok.
    parsed.ok = numeric && parsed.iterations > 0 && parsed.iterations <= MaxIterations && salt && key &&
                !salt.decoded.isEmpty() && key.decoded.size() == HashBytes;
    parsed.salt = salt.decoded;
    parsed.hash = key.decoded;
    return parsed;
}

bool SealPassword::isHashed(const QString &stored)
{
    return stored.isEmpty() || parse(stored).ok;
}

bool SealPassword::equalBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte pair is XORed into one accumulator with no early exit, so the time depends only
    // on the length.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

bool SealPassword::verify(const QString &stored, const QString &typed)
{
    // With no password stored, only an empty typed text unlocks.
    if (stored.isEmpty())
        return typed.isEmpty();
    const Parsed parsed = parse(stored);
    if (parsed.ok)
        return equalBytes(derive(typed, parsed.salt, parsed.iterations), parsed.hash);
    // A legacy plain value: compared as digests so that neither the length nor the first
    // differing character shows in the time taken.
    const auto digest = [](const QString &text) {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    };
    return equalBytes(digest(stored), digest(typed));
}

QString SealPassword::upgraded(const QString &stored)
{
    return isHashed(stored) ? stored : hash(stored);
}

} // namespace tessel

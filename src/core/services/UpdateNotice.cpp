#include "core/services/UpdateNotice.h"

namespace tessel {

namespace {
const QChar Separator(0x2502);
const QChar Noise(0x2506);
} // namespace

int UpdateNotice::versionNumber(const QString &version)
{
    QString digits = version;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const int number = digits.trimmed().toInt(&ok);
    return ok ? number : 0;
}

UpdateNotice::Answer UpdateNotice::parseAnswer(const QString &body, const QString &localVersion)
{
    Answer answer;
    const qsizetype p = body.indexOf(Separator);
    if (p < 0)
        return answer;
    answer.valid = true;
    answer.versionText = body.left(p);
    answer.versionText.remove(QLatin1Char('?'));
    answer.remoteNumber = versionNumber(answer.versionText);
    answer.localNumber = versionNumber(localVersion);
    answer.message = body.mid(p + 2);
    return answer;
}

QString UpdateNotice::downloadAddress(const QString &message)
{
    // Counted from the end like the server's own client: with no separator the position is 0
    // and everything but the first character counts as the address.
    const qsizetype p = message.indexOf(Separator) + 1;
    const qsizetype length = message.size() - p - 1;
    return length > 0 ? message.right(length) : QString();
}

QString UpdateNotice::notes(const QString &message)
{
    QString text = message;
    text.remove(Noise);
    const QString address = downloadAddress(message);
    if (!address.isEmpty())
        text.remove(address);
    text.remove(Separator);
    return text;
}

} // namespace tessel

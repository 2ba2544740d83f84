/*
 * Reads and edits INI files without caching: each public call reads the whole file into an
 * IniText, finds the section's line range and matches keys case-insensitively. Reads decode lines
 * on demand. Writes change or insert raw lines in that list and write it back through
 * writeAtomically. The encoding (UTF-8 or GBK), the byte-order mark and the newline style are
 * detected once per read and reused when encoding new lines, so lines that are not touched are
 * written back unchanged.
 */
#include "core/shell/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The file as raw lines, so that a write re-encodes only the lines it changes and the rest
// stays byte for byte what it was.
struct IniText
{
    // One physical line: its bytes without the line break, and the break itself ("\r\n", "\n", or
    // empty for a last line that has none).
    struct Line
    {
        QByteArray raw;
        QByteArray ending;
    };

    // Either empty or the UTF-8 mark. Serialization writes it back in front of the first line.
    QByteArray bom;
    // True only when the bytes, with no BOM, fail to decode as UTF-8. Plain ASCII therefore counts
    // as UTF-8.
    bool gbk = false;
    // The ending given to inserted lines. It is taken from the first line break in the file and
    // stays "\r\n" for an empty file or one with no break.
    QByteArray newline = QByteArrayLiteral("\r\n");
    QList<Line> lines;

    QString decode(const QByteArray &raw) const
    {
        if (!gbk)
            return QString::fromUtf8(raw);
        QStringDecoder decoder("GBK");
        return decoder.decode(raw);
    }

    // Empty when the text has a character the file's encoding cannot hold.
    std::optional<QByteArray> encode(const QString &text) const
    {
        if (!gbk)
            return text.toUtf8();
        QStringEncoder encoder("GBK");
        // The GBK encoder reports characters it cannot map through hasError() rather than failing,
        // so the check below is what turns them into an empty result.
        QByteArray bytes = encoder.encode(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }

    QString text(int index) const { return decode(lines.at(index).raw); }

    static std::optional<IniText> read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return parse(file.readAll());
    }

    // Splits on '\n' and strips one '\r' before it. For example, "a\r\nb" gives {"a", "\r\n"} and
    // {"b", ""}. Empty data gives no lines.
    static IniText parse(QByteArray data)
    {
        IniText ini;
        if (data.startsWith(Utf8Bom)) {
            ini.bom = Utf8Bom;
            data.remove(0, Utf8Bom.size());
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8);
            // The decoder works when its result is taken, so the probe must be kept.
            const QString probe = utf8.decode(data);
            ini.gbk = utf8.hasError();
        }
        bool newlineSeen = false;
        qsizetype start = 0;
        while (start < data.size()) {
            const qsizetype lf = data.indexOf('\n', start);
            // Last line with no line break: an empty ending records that, so the file is not given
            // a break it never had.
            if (lf < 0) {
                ini.lines.append({data.mid(start), {}});
                break;
            }
            // The lf > start check keeps a bare "\n" from reading the byte before the line's
            // start.
            const bool crlf = lf > start && data.at(lf - 1) == '\r';
            const qsizetype textEnd = crlf ? lf - 1 : lf;
            Line line{data.mid(start, textEnd - start),
                      crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n")};
            if (!newlineSeen) {
                ini.newline = line.ending;
                newlineSeen = true;
            }
            ini.lines.append(line);
            start = lf + 1;
        }
        return ini;
    }

    QByteArray serialize() const
    {
        QByteArray out = bom;
        for (const Line &line : lines)
            out += line.raw + line.ending;
        return out;
    }

    // "[ Name ] ; note" gives "Name". Text after the first ']' is ignored. A '[' without ']' is
    // not a header.
    static std::optional<QString> sectionName(const QString &line)
    {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(u'['))
            return std::nullopt;
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        return trimmed.mid(1, close - 1).trimmed();
    }

    // Key and raw value of a key line; nothing for blank, comment and section lines.
    static std::optional<std::pair<QString, QString>> keyValue(const QString &line)
    {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
            return std::nullopt;
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq < 0)
            return std::nullopt;
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
        return std::make_pair(trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed());
    }

    // Header line index of the first section of that name and the index past its last line.
    std::optional<std::pair<int, int>> section(const QString &name) const
    {
        // Once the named header is found, the next header of any name ends the range. Later
        // sections with the same name are never looked at.
        int header = -1;
        for (int i = 0; i < lines.size(); ++i) {
            const std::optional<QString> found = sectionName(text(i));
            if (!found)
                continue;
            if (header >= 0)
                return std::make_pair(header, i);
            if (found->compare(name, Qt::CaseInsensitive) == 0)
                header = i;
        }
        if (header >= 0)
            return std::make_pair(header, int(lines.size()));
        return std::nullopt;
    }
};

// Strips one matching pair of outer quotes: "\"abc\"" gives abc. Mixed quotes such as "\"abc'"
// stay as they are.
QString unquoted(const QString &value)
{
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                              (value.startsWith(u'\'') && value.endsWith(u'\''))))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

bool IniFile::exists() const
{
    return QFile::exists(m_path);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const std::optional<IniText> ini = IniText::read(m_path);
    if (!ini)
        return defaultValue;
    const auto range = ini->section(section);
    if (!range)
        return defaultValue;
    for (int i = range->first + 1; i < range->second; ++i) {
        const auto pair = IniText::keyValue(ini->text(i));
        if (pair && pair->first.compare(key, Qt::CaseInsensitive) == 0)
            return unquoted(pair->second);
    }
    return defaultValue;
}

int IniFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    // For example, "$1F" and "0x1F" both give 31 and "12" gives 12. An empty or missing value
    // fails toInt and returns defaultValue.
    const QString text = readString(section, key).trimmed();
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok && text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (!ok && text.startsWith(u"0x"_s, Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

QList<QPair<QString, QString>> IniFile::pairs(const QString &section) const
{
    QList<QPair<QString, QString>> result;
    const std::optional<IniText> ini = IniText::read(m_path);
    if (!ini)
        return result;
    if (const auto range = ini->section(section)) {
        for (int i = range->first + 1; i < range->second; ++i) {
            if (const auto pair = IniText::keyValue(ini->text(i)))
                result.append({pair->first, pair->second});
        }
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    for (const auto &pair : pairs(section))
        result.append(pair.first);
    return result;
}

QStringList IniFile::entries(const QString &section) const
{
    QStringList result;
    for (const auto &pair : pairs(section))
        result.append(pair.second);
    return result;
}

namespace {

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only replaces the target on commit(), so a failed
    // write leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = u"无法写入文件：%1（%2）"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_error.clear();
    // A line break in the text would split one line into several and shift every index the raw
    // line list relies on.
    if (value.contains(u'\n') || value.contains(u'\r') || key.contains(u'\n') || section.contains(u'\n')) {
        m_error = u"设置值不能包含换行"_s;
        return false;
    }
    // A missing file starts as an empty IniText, so it is created as UTF-8 without a BOM and with
    // "\r\n" breaks. A file that exists but cannot be read is not replaced.
    IniText ini;
    if (exists()) {
        std::optional<IniText> read = IniText::read(m_path);
        if (!read) {
            m_error = u"无法读取文件：%1"_s.arg(m_path);
            return false;
        }
        ini = std::move(*read);
    }

    // Both lines are encoded before anything changes, so a character that GBK cannot map fails the
    // whole write without a partial edit.
    const std::optional<QByteArray> newLine = ini.encode(key + u'=' + value);
    const std::optional<QByteArray> header = ini.encode(u'[' + section + u']');
    if (!newLine || !header) {
        m_error = u"设置值含有 GBK 编码无法保存的字符"_s;
        return false;
    }
    if (const auto range = ini.section(section)) {
        // Starts at the header so a section with no content gets its key directly below the
        // header. Blank lines after the last content stay after the new key.
        int lastContent = range->first;
        for (int i = range->first + 1; i < range->second; ++i) {
            const QString text = ini.text(i);
            const auto pair = IniText::keyValue(text);
            if (pair && pair->first.compare(key, Qt::CaseInsensitive) == 0) {
                ini.lines[i].raw = *newLine;
                return writeAtomically(m_path, ini.serialize(), &m_error);
            }
            if (!text.trimmed().isEmpty())
                lastContent = i;
        }
        // When the last content line ends the file without a break, it gets one first; otherwise
        // the new key would join that line.
        if (ini.lines[lastContent].ending.isEmpty())
            ini.lines[lastContent].ending = ini.newline;
        ini.lines.insert(lastContent + 1, {*newLine, ini.newline});
    } else {
        // Same reason: the new header must start on a line of its own.
        if (!ini.lines.isEmpty() && ini.lines.last().ending.isEmpty())
            ini.lines.last().ending = ini.newline;
        ini.lines.append({*header, ini.newline});
        ini.lines.append({*newLine, ini.newline});
    }
    return writeAtomically(m_path, ini.serialize(), &m_error);
}

bool IniFile::writeInt(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    m_error.clear();
    std::optional<IniText> ini = IniText::read(m_path);
    if (!ini)
        return true;
    const auto range = ini->section(section);
    if (!range)
        return true;
    bool removed = false;
    // Walks backwards so that removeAt does not shift the indices still to be visited. Every
    // matching line is removed, not just the first.
    for (int i = range->second - 1; i > range->first; --i) {
        const auto pair = IniText::keyValue(ini->text(i));
        if (pair && pair->first.compare(key, Qt::CaseInsensitive) == 0) {
            ini->lines.removeAt(i);
            removed = true;
        }
    }
    // Nothing is written when no line matched. A missing file or section also returns true.
    return !removed || writeAtomically(m_path, ini->serialize(), &m_error);
}

} // namespace tessel

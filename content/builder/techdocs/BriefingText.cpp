/*
 * Turns the briefing source into a title and an ordered list of blocks in one pass over the lines.
 * parse keeps a pointer to the block that the next line of the same kind extends, and a blank line
 * or a heading closes that block. Table lines are split by cellsOf and checked by isRule. The
 * first line that breaks a rule stops parsing, and the error carries that line's 1-based number.
 */
#include "BriefingText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The caller only passes lines that start with '|', so the first character is dropped unchecked
// and at most one trailing '|' is removed. For example, "| a | b |" becomes ["a", "b"]. A cell can
// therefore never hold a '|'.
QStringList cellsOf(const QString &line)
{
    QString inner = line.trimmed();
    inner = inner.mid(1);
    if (inner.endsWith(u'|'))
        inner.chop(1);
    QStringList cells = inner.split(u'|');
    for (QString &cell : cells)
        cell = cell.trimmed();
    return cells;
}

bool isRule(const QStringList &cells)
{
    // A cell counts as a rule when it is three or more dashes, optionally with a colon at either
    // end, such as ":---:".
    static const QRegularExpression dashes(u"^:?-{3,}:?$"_s);
    for (const QString &cell : cells)
        if (!dashes.match(cell).hasMatch())
            return false;
    return !cells.isEmpty();
}

} // namespace

bool BriefingText::parse(const QString &text, QString *error)
{
    // The written number is discarded and only the item text is kept, so "12. Check" gives
    // "Check".
    static const QRegularExpression numbered(u"^\\d+\\.\\s+(.*)$"_s);
    m_title.clear();
    m_blocks.clear();
    // This points into m_blocks, so each append either reassigns it to the new last block or
    // clears it.
    Block *open = nullptr;
    const QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        auto fail = [&](const QString &why) {
            *error = u"line %1: %2"_s.arg(i + 1).arg(why);
            return false;
        };
        if (line.isEmpty()) {
            open = nullptr;
            continue;
        }
        if (line.startsWith(u'#')) {
            // The level is the index of the first space. "## Scope" gives 2, while "#Title" (-1)
            // and "#x y" (2, but "#x" is not "##") are refused.
            const int level = int(line.indexOf(u' '));
            if (level < 1 || level > 3 || line.left(level) != QString(level, u'#'))
                return fail(u"a heading is one to three '#' and a space"_s);
            const QString heading = line.mid(level + 1).trimmed();
            if (heading.isEmpty())
                return fail(u"empty heading"_s);
            // The title is also kept as a level-1 Heading block, and level 2 and 3 headings are
            // only accepted after it.
            if (level == 1) {
                if (!m_title.isEmpty())
                    return fail(u"a second title"_s);
                m_title = heading;
            } else if (m_title.isEmpty()) {
                return fail(u"a heading before the title"_s);
            }
            Block block;
            block.kind = Block::Kind::Heading;
            block.level = level;
            block.lines << heading;
            m_blocks << block;
            open = nullptr;
            continue;
        }
        if (m_title.isEmpty())
            return fail(u"text before the title"_s);
        const QRegularExpressionMatch number = numbered.match(line);
        Block::Kind kind = Block::Kind::Paragraph;
        QString content = line;
        // The checks run in this order, so "-x" without a space falls through to a paragraph.
        if (line.startsWith(u"- "_s)) {
            kind = Block::Kind::Bullets;
            content = line.mid(2).trimmed();
        } else if (number.hasMatch()) {
            kind = Block::Kind::Numbers;
            content = number.captured(1).trimmed();
        } else if (line.startsWith(u'|')) {
            kind = Block::Kind::Table;
        }
        // A change of kind starts a new block even without a blank line, so a bullet line right
        // after a paragraph opens a list.
        if (!open || open->kind != kind) {
            m_blocks << Block{kind, 0, {}, {}, false};
            open = &m_blocks.last();
        }
        switch (kind) {
        case Block::Kind::Paragraph:
            // Consecutive lines are joined with no separator, so "ab" followed by "cd" becomes
            // "abcd".
            if (open->lines.isEmpty())
                open->lines << content;
            else
                open->lines.last() += content;
            break;
        case Block::Kind::Bullets:
        case Block::Kind::Numbers:
            open->lines << content;
            break;
        case Block::Kind::Table: {
            const QStringList cells = cellsOf(line);
            // A rule is only accepted directly under a single first row, and only once. It sets
            // headerRow and is not stored as a row.
            if (isRule(cells)) {
                if (open->rows.size() != 1 || open->headerRow)
                    return fail(u"a table rule belongs under the first row"_s);
                if (open->rows.first().size() != cells.size())
                    return fail(u"table rows need the same number of cells"_s);
                open->headerRow = true;
                break;
            }
            if (!open->rows.isEmpty() && open->rows.first().size() != cells.size())
                return fail(u"table rows need the same number of cells"_s);
            open->rows << cells;
            break;
        }
        // The kind is never Heading here, because heading lines continue above.
        case Block::Kind::Heading:
            break;
        }
    }
    // Empty or all-blank input reaches this point and gets an error with no line number.
    if (m_title.isEmpty()) {
        *error = u"no title (a line starting with '# ')"_s;
        return false;
    }
    return true;
}

} // namespace tessel

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The readable source of a briefing document, a small subset of Markdown: "# " the title,
 * "## " and "### " headings, "- " bullet items, "1. " numbered items, "| a | b |" table rows
 * (a row of dashes after the first row makes it the header), "**bold**" inside a line, and
 * paragraphs of consecutive lines. Anything else is refused with the line number, so a typo
 * never slips into a shipped document.
 */
class BriefingText
{
public:
    struct Block
    {
        enum class Kind { Heading, Paragraph, Bullets, Numbers, Table };
        Kind kind = Kind::Paragraph;
        int level = 0;     // headings: 1 for the title, 2 and 3 below it
        QStringList lines; // paragraph: one entry; lists: one per item
        QList<QStringList> rows;
        bool headerRow = false;
    };

    bool parse(const QString &text, QString *error);

    const QString &title() const { return m_title; }
    const QList<Block> &blocks() const { return m_blocks; }

private:
    QString m_title;
    QList<Block> m_blocks;
};

} // namespace tessel

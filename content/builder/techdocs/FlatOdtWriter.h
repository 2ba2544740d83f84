#pragma once

#include <QByteArray>

namespace tessel {

class BriefingText;

/**
 * Writes a briefing document as a flat OpenDocument text (.fodt) that LibreOffice turns into a
 * Word document: A4 pages, 宋体 body text, 黑体 headings that carry outline levels (so the Word
 * document's headings, and the bookmarks of a PDF made from it, form the document map),
 * bulleted and numbered lists and ruled tables. The metadata holds no dates, so the same source
 * gives the same file.
 */
class FlatOdtWriter
{
public:
    static QByteArray write(const BriefingText &text);
};

} // namespace tessel

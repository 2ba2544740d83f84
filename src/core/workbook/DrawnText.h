#pragma once

#include <QFont>
#include <QList>
#include <QSet>
#include <QStringList>

class QString;

namespace tessel {

/**
 * What a painter drew as text: every character and the font families it was drawn with. A PDF's
 * text layer is checked against it (PdfTextLayer): the toolkit's PDF writer names each glyph by
 * the lowest character the font maps to it, which is wrong wherever characters share a glyph
 * (a Kangxi radical and its ideograph, a tab and a space, "／" and "∕").
 */
class DrawnText
{
public:
    void add(const QString &text, const QFont &font);

    bool contains(char32_t ch) const { return m_characters.contains(ch); }
    const QSet<char32_t> &characters() const { return m_characters; }
    // One font per family drawn with (fallbacks included, in the order first met) with the size
    // and style it was first drawn in: glyphs are looked up in the engines the painting loaded.
    const QList<QFont> &fonts() const { return m_fonts; }
    bool isEmpty() const { return m_characters.isEmpty(); }

private:
    QSet<char32_t> m_characters;
    QStringList m_families; // of m_fonts
    QList<QFont> m_fonts;
    QStringList m_lastFamilies; // most texts come in the font of the one before
};

} // namespace tessel

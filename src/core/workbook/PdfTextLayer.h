#pragma once

#include <QByteArray>
#include <QList>
#include <QRawFont>
#include <QString>

namespace PoDoFo {
class PdfMemDocument;
}

namespace tessel {

class DrawnText;

/**
 * Mends the text layer of a PDF that QPdfWriter wrote, so that copying, searching and text
 * extraction give the characters that were drawn. The writer maps every embedded glyph back to
 * the lowest character the font maps to it; where characters share a glyph that is the wrong one
 * (Noto CJK draws 一 and the Kangxi radical ⼀ with one glyph, a space and a tab, "／" and "∕"),
 * so the text layer read radicals for ideographs. Each font's character map (ToUnicode) is read
 * and every character that was not drawn is replaced by the drawn character that shares its glyph
 * in the fonts drawn with; without one, a compatibility character (a radical) becomes its
 * ordinary form.
 *
 * Glyphs that shaping substitutes (contextual digit forms) have no character at all in the
 * writer's maps; FontSubstitution turns shaping off for the scripts that do not need it, so the
 * glyphs drawn are the fonts' plain ones. Stateless; separate documents on separate threads.
 */
class PdfTextLayer
{
public:
    // Mends every font of a loaded document; the number of maps changed.
    static int repair(PoDoFo::PdfMemDocument &document, const DrawnText &drawn);
    // The same on a PDF in memory: the mended file, or false with a reason when it is no PDF.
    static bool repair(const QByteArray &pdf, const DrawnText &drawn, QByteArray *out, QString *error);
    // The same on a PDF file (a printer that printed to a file), replaced through a staged file.
    static bool repairFile(const QString &path, const DrawnText &drawn, QString *error);
    // One character map mended (the map itself when it needs nothing or cannot be read).
    static QByteArray repairedMap(const QByteArray &map, const DrawnText &drawn, const QList<QRawFont> &fonts,
                                  bool *changed = nullptr);
    // Keeps PoDoFo's own log (it prints a file's trailer when it reads one) off stderr, where
    // scripts read the system's messages. Call before PoDoFo reads a document; any thread.
    static void quietLibrary();
    // The fonts to look glyphs up in: the families drawn with.
    static QList<QRawFont> fonts(const DrawnText &drawn);
};

} // namespace tessel

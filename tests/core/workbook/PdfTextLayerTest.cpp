// The character maps of a PDF's fonts mended against what was drawn.
#include "core/workbook/PdfTextLayer.h"
#include "core/workbook/DrawnText.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// Wraps a body of bfchar or bfrange sections in a CMap header and trailer, with one codespace
// range <0000>-<FFFF>.
QByteArray map(const QByteArray &body)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n"
           "<0000> <FFFF>\nendcodespacerange\n" +
           body + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

TEST(PdfTextLayer, sharedGlyphsMapToTheDrawnCharacter)
{
    struct Case
    {
        const char *name;
        QString family;
        QString drawn;
        QByteArray body;     // the writer's map
        QByteArray expected; // the mended entries; empty: left as it was
    };
    const QString serif = u"Noto Serif CJK SC"_s, sans = u"Noto Sans CJK SC"_s;
    // In the first case, the array form of bfrange gives codes 0001-0003 one target each; the
    // repaired map is expected to list each code as its own entry with the character that was
    // drawn.
    const Case cases[] = {
        {"radicals in a range of single codes", serif, u"一二土"_s,
         "1 beginbfrange\n<0001> <0003> [<2F00> <2F06> <2F1F>]\nendbfrange\n",
         "<0001> <4E00>\n<0002> <4E8C>\n<0003> <571F>\n"},
        {"a tab for a space, digits in a counting range", serif, u"1 2"_s,
         "2 beginbfrange\n<0004> <0004> <0009>\n<0005> <0006> <0031>\nendbfrange\n",
         "<0004> <0020>\n<0005> <0031>\n<0006> <0032>\n"},
        {"the ideographic space of the sans face", sans, u"合　格"_s,
         "1 beginbfchar\n<0007> <2003>\nendbfchar\n", "<0007> <3000>\n"},
        {"a radical nothing drawn explains reads as its ideograph", serif, u"x"_s,
         "1 beginbfchar\n<0008> <2F08>\nendbfchar\n", "<0008> <4EBA>\n"},
        {"a map with nothing wrong is left alone",
         serif,
         u"土"_s,
         "1 beginbfchar\n<0001> <571F>\nendbfchar\n",
         {}},
        {"an unreadable map is left alone", serif, u"一"_s, "1 beginbfchar\n<0001> (2F00)\nendbfchar\n", {}},
    };
    for (const Case &c : cases) {
        DrawnText drawn;
        QFont font;
        // The family decides which face's shared glyphs are considered; the ideographic-space case
        // relies on the sans face.
        font.setFamilies({c.family});
        font.setPointSize(10);
        drawn.add(c.drawn, font);
        bool changed = false;
        const QByteArray original = map(c.body);
        // repairedMap gets the original map, the drawn text and the fonts listed from that text;
        // changed reports whether anything was rewritten.
        const QByteArray mended =
            PdfTextLayer::repairedMap(original, drawn, PdfTextLayer::fonts(drawn), &changed);
        // An empty expectation means the map must come back byte for byte, with changed left
        // false.
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(changed) << c.name;
            EXPECT_EQ(mended, original) << c.name;
            continue;
        }
        EXPECT_TRUE(changed) << c.name;
        EXPECT_TRUE(mended.contains(c.expected)) << c.name << "\n" << mended.toStdString();
        // The header up to the codespace range and the trailer must survive untouched; only the
        // mapping sections may differ.
        EXPECT_TRUE(mended.startsWith(original.left(original.indexOf("endcodespacerange")))) << c.name;
        EXPECT_TRUE(mended.endsWith("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"))
            << c.name;
    }
}

} // namespace

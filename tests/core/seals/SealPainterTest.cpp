/*
 * Checks the seal drawing chain. SealPresets fills a SealParameters for one seal kind or from
 * KEY=value lines. SealPainter renders those parameters into a preview and a saved picture.
 * SealPictureFile writes that picture by its file extension. The rendered images are read pixel by
 * pixel, with strongly red pixels counted as ink, so shapes are checked by where ink falls rather
 * than against stored bitmaps. GIF output is opened again through giflib to check its palette and
 * transparent entry directly.
 */
#include "core/seals/SealPainter.h"
#include "core/seals/SealParameters.h"
#include "core/seals/SealPictureFile.h"
#include "core/seals/SealPresets.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gif_lib.h>

using namespace tessel;
using namespace Qt::StringLiterals;
using tessel::test::TempProgramDir;

namespace {

// Starts from default parameters and lets choose fill in the table for the given kind.
SealParameters preset(int kind)
{
    SealParameters p;
    SealPresets::choose(kind, p);
    return p;
}

// Only strong red counts: red above 200 with green and blue below 90, so white and pale
// anti-aliased pinks such as (255, 150, 150) are not ink.
bool isInk(const QColor &c)
{
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

// Both ends of the rect are included, since QRect's right() and bottom() name the last column and
// row.
int inkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST(SealPresets, EachKindAppliesItsTable)
{
    struct Case
    {
        int kind;
        double width, height, outline, starRadius;
        int angle, bold;
        bool star;
        QString text2;
    };
    const Case cases[] = {
        {0, 15, 15, 3.3, 25, 230, 60, true, QString()},
        {1, 17, 13, 5.3, 18, 145, 4, true, u"合同专用章"_s},
        {2, 10, 10, 0.3, 5, 230, 4, false, u"财务专用章"_s},
        {3, 4.3, 2.5, 4.3, 5, 230, 4, false, QString()},
        {4, 10, 10, 5.3, 5, 230, 4, false, u"合格"_s},
        {5, 17, 15, 5.3, 4, 230, 4, false, u"转讫"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        SealParameters p;
        // A 4 by 4 picture set beforehand must come out null for kinds without a star and non-null
        // for kinds with one.
        p.picture = QImage(4, 4, QImage::Format_RGB32);
        SealPresets::choose(c.kind, p);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_DOUBLE_EQ(p.width, c.width);
        EXPECT_DOUBLE_EQ(p.height, c.height);
        EXPECT_DOUBLE_EQ(p.outlineWidth, c.outline);
        EXPECT_DOUBLE_EQ(p.starRadius, c.starRadius);
        EXPECT_EQ(p.mainAngle, c.angle);
        EXPECT_EQ(p.mainBold, c.bold);
        EXPECT_EQ(p.star, c.star);
        EXPECT_EQ(p.picture.isNull(), !c.star);
        EXPECT_EQ(p.text2, c.text2);
        EXPECT_EQ(p.mainFont, u"宋体"_s);
        EXPECT_EQ(p.codeBold, 4);
    }
    EXPECT_DOUBLE_EQ(preset(0).codeRadius, 6.18);
    EXPECT_EQ(preset(0).codeAngle, 80);
    EXPECT_DOUBLE_EQ(preset(2).top2, -1.3);
}

TEST(SealPresets, ApplyFollowsTheFieldRules)
{
    SealParameters p;
    p.mainText = u"旧"_s;
    p.mainArc = true;
    // plan_w=120 gives a width of 12, a tenth of the value; unknown keys, a non-numeric value and
    // a line without '=' change nothing, so mainHeight keeps its default.
    SealPresets::apply({u"plan_w=120"_s, u"SPE_JD=45"_s, u"CODE_WT=7"_s, u"LE_TXT="_s, u"CB_F1_STYLE="_s,
                        u"CODE_STYLE=平排"_s, u"NO_SUCH=1"_s, u"SPE_F_H=abc"_s, u"garbage"_s},
                       p);
    EXPECT_DOUBLE_EQ(p.width, 12);
    EXPECT_EQ(p.mainAngle, 45);
    EXPECT_EQ(p.codeBold, 7);
    EXPECT_TRUE(p.mainText.isEmpty()); // edit fields take even an empty text
    EXPECT_TRUE(p.mainArc);            // drop-downs ignore an empty one
    EXPECT_FALSE(p.codeArc);
    EXPECT_DOUBLE_EQ(p.mainHeight, SealParameters().mainHeight);
}

TEST(SealPainter, FullWidthAndRounding)
{
    // fullWidth trims the outer spaces, turns ASCII letters, digits and punctuation into their
    // full-width forms and an inner space into U+3000, leaves CJK text as it is and drops control
    // characters such as U+0001.
    EXPECT_EQ(SealPainter::fullWidth(u"  AB c1! "_s), u"ＡＢ\u3000ｃ１！"_s);
    EXPECT_EQ(SealPainter::fullWidth(u"公司A"_s), u"公司Ａ"_s);
    EXPECT_EQ(SealPainter::fullWidth(u"a\u0001b"_s), u"ａｂ"_s);
    // rnd rounds halves to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2) and other values to
    // the nearest integer (13.6 to 14).
    EXPECT_EQ(SealPainter::rnd(2.5), 2);
    EXPECT_EQ(SealPainter::rnd(3.5), 4);
    EXPECT_EQ(SealPainter::rnd(-2.5), -2);
    EXPECT_EQ(SealPainter::rnd(13.6), 14);
}

TEST(SealPainter, LatinInscriptionIsDrawnFullWidth)
{
    SealParameters p = preset(0);
    p.mainText = u"AB"_s;
    p.codeText.clear();
    SealParameters wide = p;
    wide.mainText = u"ＡＢ"_s;
    // A Latin inscription draws exactly like its full-width form, while the XY case shows that the
    // text does change the image.
    EXPECT_EQ(SealPainter(p).preview(), SealPainter(wide).preview());
    SealParameters narrow = p;
    narrow.mainText = u"XY"_s;
    EXPECT_NE(SealPainter(p).preview(), SealPainter(narrow).preview());
}

TEST(SealPainter, CircularSealIsRedOnWhiteWithTheStarInTheCentre)
{
    SealParameters p = preset(0);
    const QImage picture = SealPainter(p).picture();
    EXPECT_EQ(picture.size(), QSize(156, 156)); // 150 plus the pen on both sides
    const QPoint centre(picture.width() / 2, picture.height() / 2);
    // The centre pixel is ink because the star is drawn there; its colour name is printed on
    // failure.
    EXPECT_TRUE(isInk(picture.pixelColor(centre))) << picture.pixelColor(centre).name().toStdString();
    // The star's point straight up, the gap beside it.
    EXPECT_TRUE(isInk(picture.pixelColor(centre.x(), centre.y() - 20)));
    EXPECT_EQ(picture.pixelColor(centre.x() - 20, centre.y() - 20), QColor(Qt::white));
    // The ring: red on the outline left, right, top and bottom; white outside it.
    EXPECT_TRUE(isInk(picture.pixelColor(centre.x() - 75, centre.y())));
    EXPECT_TRUE(isInk(picture.pixelColor(centre.x() + 74, centre.y())));
    EXPECT_TRUE(isInk(picture.pixelColor(centre.x(), centre.y() - 75)));
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
    // Only red shades and white: no other colour anywhere.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Red is always 255 with green equal to blue, so every pixel lies on the blend from
            // pure red to white.
            ASSERT_TRUE(c.red() == 255 && c.green() == c.blue()) << x << "," << y;
        }
    // The inscription arcs over the top half: ink between the star and the ring above the centre.
    EXPECT_GT(inkPixels(picture, QRect(10, 10, 136, 50)), 200);
}

TEST(SealPainter, ZeroOutlineWidthDrawsNoOutline)
{
    // With inscriptions and star removed, only the outline can leave ink, so a zero width must
    // leave none at all.
    for (int kind = 0; kind < SealParameters::KindCount; ++kind) {
        SCOPED_TRACE(kind);
        SealParameters p = preset(kind);
        p.mainText.clear();
        p.text2.clear();
        p.codeText.clear();
        p.star = false;
        const QImage with = SealPainter(p).preview();
        EXPECT_GT(inkPixels(with, with.rect()), 50);
        p.outlineWidth = 0;
        const QImage without = SealPainter(p).preview();
        EXPECT_EQ(inkPixels(without, without.rect()), 0);
        // The picture size ignores the outline: each side is twice the rounded five-times
        // dimension, so a height of 2.5 gives rnd(12.5) = 12 and 24 pixels, and kind 0's width of
        // 15 gives 150.
        EXPECT_EQ(SealPainter(p).picture().size(),
                  QSize(SealPainter::rnd(5 * p.width) * 2, SealPainter::rnd(5 * p.height) * 2));
    }
}

TEST(SealPainter, EveryKindDrawsItsInscriptionsInsideTheCanvas)
{
    // Each kind is drawn once blank, then with just one of the three inscriptions at a time, which
    // must add ink and change the image.
    for (int kind = 0; kind < SealParameters::KindCount; ++kind) {
        SCOPED_TRACE(kind);
        SealParameters p = preset(kind);
        p.outlineWidth = 0;
        p.star = false;
        const QImage blank = SealPainter(p).preview();
        for (const auto member :
             {&SealParameters::mainText, &SealParameters::text2, &SealParameters::codeText}) {
            SealParameters one = p;
            one.mainText.clear();
            one.text2.clear();
            one.codeText.clear();
            one.*member = u"示例公司"_s;
            if (member == &SealParameters::codeText && kind == 0)
                one.codeText = u"1234567"_s;
            const QImage drawn = SealPainter(one).preview();
            SCOPED_TRACE(one.mainText.isEmpty() ? (one.text2.isEmpty() ? "code" : "text2") : "main");
            EXPECT_GT(inkPixels(drawn, drawn.rect()), 20);
            EXPECT_NE(drawn, blank);
        }
    }
}

TEST(SealPainter, OneCharacterSecondInscriptionIsInTheSavedPicture)
{
    // A one-character second inscription at zero offsets must land in the saved picture and not
    // only in the preview.
    SealParameters p = preset(1);
    p.outlineWidth = 0;
    p.star = false;
    p.mainText.clear();
    p.codeText.clear();
    p.text2 = u"章"_s;
    p.top2 = 0;
    p.left2 = 0;
    const QImage picture = SealPainter(p).picture();
    EXPECT_GT(inkPixels(picture, picture.rect()), 20);
}

TEST(SealPictureFile, SavesByExtensionAndGifKeepsTheBackgroundTransparent)
{
    TempProgramDir dir;
    const SealPainter painter(preset(0));
    const QImage picture = painter.picture();
    // The background is the preview's corner colour, the one the GIF must mark transparent.
    const QColor background = painter.preview().pixelColor(1, 1);

    // Extension case does not matter: .bmp, .JPG and .Gif are all written and read back at full
    // size with ink in the centre.
    for (const QString name : {u"a.bmp"_s, u"b.JPG"_s, u"c.Gif"_s}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        ASSERT_TRUE(SealPictureFile::save(picture, dir.filePath(name), background, false, &error))
            << error.toStdString();
        const QImage back(dir.filePath(name));
        ASSERT_EQ(back.size(), picture.size());
        EXPECT_TRUE(isInk(back.pixelColor(back.width() / 2, back.height() / 2)));
    }
    // PNG, JPEG spelled .jpeg, no extension and TIFF are refused with a message and leave no file.
    for (const QString name : {u"d.png"_s, u"e.jpeg"_s, u"f"_s, u"g.tif"_s}) {
        QString error;
        EXPECT_FALSE(SealPictureFile::save(picture, dir.filePath(name), background, false, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath(name)));
    }
    // With the last argument true a PNG is written, and its corner comes back fully transparent.
    EXPECT_TRUE(SealPictureFile::save(picture, dir.filePath(u"d.png"_s), background, true));
    EXPECT_EQ(QImage(dir.filePath(u"d.png"_s)).pixelColor(1, 1).alpha(), 0);

    // The GIF: one image, a graphics control block naming the background's entry transparent.
    int error = 0;
    GifFileType *gif = DGifOpenFileName(dir.filePath(u"c.Gif"_s).toLocal8Bit().constData(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 1);
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
    // The graphics control block must name a palette index; NO_TRANSPARENT_COLOR would mean none.
    ASSERT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR);
    const ColorMapObject *map = gif->SColorMap;
    const GifColorType entry = map->Colors[control.TransparentColor];
    EXPECT_EQ(QColor(entry.Red, entry.Green, entry.Blue), background);
    const SavedImage &image = gif->SavedImages[0];
    // RasterBits is row-major with one byte per pixel, so pixel (1, 1) sits at index width + 1 and
    // holds the transparent index; the ink centre does not.
    EXPECT_EQ(image.RasterBits[1 * picture.width() + 1], control.TransparentColor);
    const int centre = picture.height() / 2 * picture.width() + picture.width() / 2;
    EXPECT_NE(image.RasterBits[centre], control.TransparentColor);
    DGifCloseFile(gif, &error);
    // Qt reads it back with the corner transparent and the star opaque.
    const QImage back = QImage(dir.filePath(u"c.Gif"_s)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(back.pixelColor(back.width() / 2, back.height() / 2).alpha(), 255);
}

TEST(SealPictureFile, ManyColoursStillGiveAGifWithTheTransparentEntry)
{
    // The gradient gives 4096 distinct colours, far beyond a GIF palette's 256 entries, so the
    // palette must be reduced while white still maps to the transparent entry.
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    const QByteArray bytes = SealPictureFile::gifBytes(image, Qt::white);
    ASSERT_FALSE(bytes.isEmpty());
    QImage back = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(back.pixelColor(40, 40).alpha(), 255);
    // The source red at (40, 40) is 160; the tolerance of 30 allows for the colour reduction.
    EXPECT_NEAR(back.pixelColor(40, 40).red(), 160, 30);
}

TEST(SealPainter, AnOversizedRowNeverCrowdsTheNameOut)
{
    // The square seal's name stays although a one-character inscription fills the box.
    SealParameters p = preset(2);
    // With no outline, only inscriptions leave ink, so adding the name must change the preview
    // even while the one-character text fills the box.
    p.outlineWidth = 0;
    p.mainText.clear();
    p.text2 = u"章"_s;
    const QImage withoutName = SealPainter(p).preview();
    p.mainText = u"示例建设公司"_s;
    EXPECT_NE(SealPainter(p).preview(), withoutName);
}

#include "core/workbook/FontSubstitution.h"
#include "core/workbook/CellFormat.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

TEST(FontSubstitution, mapsWindowsFontsToInstalledCjkFaces)
{
    const FontSubstitution fonts;
    struct Case
    {
        QString name;
        QString family;
    };
    const Case cases[] = {
        {u"宋体"_s, u"Noto Serif CJK SC"_s},
        {u"SimSun"_s, u"Noto Serif CJK SC"_s}, // Windows names are matched case-insensitively
        {u"仿宋_GB2312"_s, u"Noto Serif CJK SC"_s},
        {u"隶书"_s, u"Noto Serif CJK SC"_s},
        {u"黑体"_s, u"Noto Sans CJK SC"_s},
        {u"微软雅黑"_s, u"Noto Sans CJK SC"_s},
        {u"方正姚体"_s, u"Noto Serif CJK SC"_s}, // an unknown Chinese face
        {u"DejaVu Sans"_s, u"DejaVu Sans"_s},    // installed as it is
        {QString(), u"Noto Serif CJK SC"_s},     // the default, 宋体
    };
    for (const Case &c : cases)
        EXPECT_EQ(fonts.family(c.name).toStdString(), c.family.toStdString()) << c.name.toStdString();
    // Whatever the face, Han characters fall back to the Simplified Chinese faces.
    EXPECT_TRUE(fonts.families(u"Arial"_s).contains(u"Noto Sans CJK SC"_s));
}

TEST(FontSubstitution, sizesFontsForTheDevice)
{
    const FontSubstitution fonts;
    const QFont screen = fonts.font(u"宋体"_s, 10.5, CellFormat::Bold | CellFormat::Underline, 96);
    const QFont pdf = fonts.font(u"宋体"_s, 10.5, 0, 1200);
    EXPECT_DOUBLE_EQ(screen.pointSizeF(), 10.5);
    // One painter unit is 1/96 inch everywhere: on a 1200 dpi device the point size shrinks so
    // that the text keeps its size in painter units.
    EXPECT_DOUBLE_EQ(pdf.pointSizeF() * 1200 / 96, 10.5);
    EXPECT_TRUE(screen.bold());
    EXPECT_TRUE(screen.underline());
    EXPECT_FALSE(pdf.bold());
    EXPECT_EQ(QFontInfo(screen).family(), u"Noto Serif CJK SC"_s);
}

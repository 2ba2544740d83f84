/*
 * Tests the list of frequently used locations kept under the PositionName key of an ini file.
 * merged puts the new lines ahead of the stored entries, and update writes the merged list back
 * only when it differs.
 */
#include "core/tree/FrequentLocations.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

TEST(FrequentLocations, MergeWalksTheLinesFromTheLast)
{
    struct Case
    {
        QStringList stored;
        QStringList lines;
        QStringList expected;
    };
    const QStringList abc{u"A"_s, u"B"_s, u"C"_s};
    // Lines are taken from last to first, and each is moved to the front: adding C and D to A,B,C
    // gives D,A,B,C, then C,D,A,B. A line holding commas adds several entries, and an empty line
    // adds none.
    const Case cases[] = {
        {abc, {u"C"_s, u"D"_s}, {u"C"_s, u"D"_s, u"A"_s, u"B"_s}},
        {abc, {u"A"_s}, abc},
        {abc, {u"A"_s, u"B"_s}, abc},
        {abc, {u"B,E"_s, QString()}, {u"B"_s, u"E"_s, u"A"_s, u"C"_s}},
        {{u"AB"_s, u"C"_s}, {u"A"_s}, {u"A"_s, u"AB"_s, u"C"_s}}, // a whole entry, not a text prefix
        {{}, {u"一层"_s, u"二层"_s}, {u"一层"_s, u"二层"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.stored.join(u',') + u" + "_s + c.lines.join(u'|')).toStdString());
        EXPECT_EQ(FrequentLocations::merged(c.stored, c.lines), c.expected);
    }
}

TEST(FrequentLocations, UpdateWritesOnlyWhenTheListChanges)
{
    TempProgramDir dir;
    // The section also holds SpecialChar, which an update must keep.
    const QByteArray original = "[Special Char]\r\nPositionName=A,B,C\r\nSpecialChar=xy\r\n";
    const QString ini = dir.write(u"Setting.ini"_s, original);

    // Merging A changes nothing, so the file stays byte for byte the same.
    ASSERT_TRUE(FrequentLocations::update(ini, {u"A"_s}));
    EXPECT_EQ(dir.read(u"Setting.ini"_s), original);

    ASSERT_TRUE(FrequentLocations::update(ini, {u"C"_s, u"D"_s}));
    EXPECT_EQ(FrequentLocations::read(ini), (QStringList{u"C"_s, u"D"_s, u"A"_s, u"B"_s}));
    EXPECT_TRUE(dir.read(u"Setting.ini"_s).contains("SpecialChar=xy"));

    // The path's folder does not exist. update still reports success without creating the file,
    // and read gives an empty list.
    const QString missing = dir.filePath(u"none/Setting.ini"_s);
    EXPECT_TRUE(FrequentLocations::update(missing, {u"A"_s}));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(FrequentLocations::read(missing).isEmpty());
}

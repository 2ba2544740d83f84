/*
 * Tests how an update answer string is split into a version and a message, and how that message is
 * split again into a download address and readable notes. Each expected value is traced from the
 * input by hand, so the examples show the splitting rules.
 */
#include "core/services/UpdateNotice.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

TEST(UpdateNoticeTest, AnswerSplitsAtTheFirstSeparatorAndSkipsOneCharacter)
{
    const UpdateNotice::Answer answer =
        UpdateNotice::parseAnswer(u"?1.3.0?│x修复若干问题│#http://d.example/t.zip"_s, u"1.2.0"_s);
    ASSERT_TRUE(answer.valid);
    EXPECT_EQ(answer.versionText, u"1.3.0"_s);
    EXPECT_EQ(answer.remoteNumber, 130);
    EXPECT_EQ(answer.localNumber, 120);
    EXPECT_TRUE(answer.isNewer());
    EXPECT_EQ(answer.message, u"修复若干问题│#http://d.example/t.zip"_s);

    // Text with no "│" separator is rejected outright.
    EXPECT_FALSE(UpdateNotice::parseAnswer(u"<html>not found</html>"_s, u"1.2.0"_s).valid);
    // Non-numeric versions still give a valid answer, with both numbers at 0, so the answer is
    // never newer. Skipping the lone "x" leaves an empty message.
    const UpdateNotice::Answer odd = UpdateNotice::parseAnswer(u"beta│x"_s, u"v1"_s);
    ASSERT_TRUE(odd.valid);
    EXPECT_EQ(odd.remoteNumber, 0);
    EXPECT_EQ(odd.localNumber, 0);
    EXPECT_FALSE(odd.isNewer());
    EXPECT_TRUE(odd.message.isEmpty());
}

TEST(UpdateNoticeTest, DownloadAddressAndNotes)
{
    const struct
    {
        QString message;
        QString address;
        QString notes;
    } cases[] = {
        {u"新版本┆说明│#http://d.example/a.zip"_s, u"http://d.example/a.zip"_s, u"新版本说明#"_s},
        {u""_s, u""_s, u""_s},
        {u"x"_s, u""_s, u"x"_s},
        {u"说明│"_s, u""_s, u"说明"_s},
        {u"说明│#"_s, u""_s, u"说明#"_s},
        // Without a separator everything after the first character counts as the address.
        {u"#http://d.example"_s, u"http://d.example"_s, u"#"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(UpdateNotice::downloadAddress(c.message), c.address);
        EXPECT_EQ(UpdateNotice::notes(c.message), c.notes);
    }
}

} // namespace

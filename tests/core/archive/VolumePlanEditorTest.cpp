// Editing a volume plan: moves keep every document exactly once, split and merge name the parts
// as the default plan does, page totals against the limit.
#include "core/archive/VolumePlanEditor.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

ArchiveVolume volume(const QString &title, const QList<std::pair<QString, int>> &documents)
{
    ArchiveVolume v;
    v.id = title;
    v.title = title;
    v.fileCode = title + u"-档号"_s;
    v.retention = u"永久"_s;
    for (const auto &[name, pages] : documents) {
        ArchiveVolume::Document d;
        d.nodeId = name;
        d.name = name;
        d.pages = pages;
        v.documents << d;
    }
    return v;
}

// Volume after volume, "a b | c" style, so a failure shows the whole plan.
QString layout(const VolumePlanEditor &editor)
{
    QStringList volumes;
    for (const ArchiveVolume &v : editor.volumes()) {
        QStringList names;
        for (const ArchiveVolume::Document &d : v.documents)
            names << d.name;
        volumes << names.join(u' ');
    }
    return volumes.join(u" | "_s);
}

QStringList titles(const VolumePlanEditor &editor)
{
    QStringList list;
    for (const ArchiveVolume &v : editor.volumes())
        list << v.title;
    return list;
}

VolumePlanEditor sample()
{
    return VolumePlanEditor({volume(u"地基"_s, {{u"a"_s, 1}, {u"b"_s, 2}, {u"c"_s, 3}, {u"d"_s, 1}}),
                             volume(u"主体"_s, {{u"e"_s, 2}, {u"f"_s, 4}})},
                            6);
}

} // namespace

TEST(VolumePlanEditor, MovesKeepEveryDocumentExactlyOnce)
{
    struct Case
    {
        int from;
        QList<int> rows;
        int to;
        int position; // in the target as it stands before the move
        QString expected;
    };
    const QList<Case> cases = {
        {0, {0}, 0, 3, u"b c a d | e f"_s},     // down within the volume
        {0, {3}, 0, 0, u"d a b c | e f"_s},     // up to the top
        {0, {0}, 0, 4, u"b c d a | e f"_s},     // to the end
        {0, {0, 2}, 0, 4, u"b d a c | e f"_s},  // two rows apart, kept in their order
        {0, {2, 0}, 1, 1, u"b d | e a c f"_s},  // to another volume, between its documents
        {1, {1}, 0, 0, u"f a b c d | e"_s},     // the other way
        {1, {0, 1}, 0, 4, u"a b c d e f | "_s}, // a volume emptied stays until removed
    };
    for (const Case &c : cases) {
        VolumePlanEditor editor = sample();
        EXPECT_TRUE(editor.moveDocuments(c.from, c.rows, c.to, c.position)) << c.expected.toStdString();
        EXPECT_EQ(layout(editor), c.expected);
        EXPECT_TRUE(editor.isModified());
        QSet<QString> seen;
        int count = 0;
        for (const ArchiveVolume &v : editor.volumes())
            for (const ArchiveVolume::Document &d : v.documents) {
                seen.insert(d.nodeId);
                ++count;
            }
        EXPECT_EQ(count, 6);
        EXPECT_EQ(seen.size(), 6);
    }
    // Moves that change nothing or point nowhere leave the plan and its state alone.
    const QList<Case> refused = {
        {0, {1}, 0, 1, {}}, {0, {1}, 0, 2, {}}, {0, {1, 2}, 0, 3, {}}, {0, {4}, 1, 0, {}},
        {0, {0}, 1, 3, {}}, {2, {0}, 0, 0, {}}, {0, {}, 1, 0, {}},     {0, {-1}, 1, 0, {}},
    };
    for (const Case &c : refused) {
        VolumePlanEditor editor = sample();
        EXPECT_FALSE(editor.moveDocuments(c.from, c.rows, c.to, c.position));
        EXPECT_EQ(layout(editor), u"a b c d | e f"_s);
        EXPECT_FALSE(editor.isModified());
    }
}

TEST(VolumePlanEditor, SplitAndMergeNameThePartsLikeTheDefaultPlan)
{
    VolumePlanEditor editor = sample();
    EXPECT_FALSE(editor.split(0, 0)) << "nothing would be left before the split";
    EXPECT_FALSE(editor.split(0, 4));
    ASSERT_TRUE(editor.split(0, 2));
    EXPECT_EQ(layout(editor), u"a b | c d | e f"_s);
    EXPECT_EQ(titles(editor), (QStringList{u"地基（1）"_s, u"地基（2）"_s, u"主体"_s}));
    // The new part takes the cover fields under an identity of its own.
    EXPECT_EQ(editor.cover(1, VolumePlanEditor::Field::FileCode), u"地基-档号"_s);
    EXPECT_EQ(editor.cover(1, VolumePlanEditor::Field::Retention), u"永久"_s);
    EXPECT_NE(editor.volumes()[1].id, editor.volumes()[0].id);

    // Splitting a part numbers the whole run again.
    ASSERT_TRUE(editor.split(0, 1));
    EXPECT_EQ(titles(editor), (QStringList{u"地基（1）"_s, u"地基（2）"_s, u"地基（3）"_s, u"主体"_s}));
    ASSERT_TRUE(editor.mergeWithNext(1));
    EXPECT_EQ(layout(editor), u"a | b c d | e f"_s);
    EXPECT_EQ(titles(editor), (QStringList{u"地基（1）"_s, u"地基（2）"_s, u"主体"_s}));
    ASSERT_TRUE(editor.mergeWithNext(0));
    EXPECT_EQ(titles(editor), (QStringList{u"地基"_s, u"主体"_s})) << "one part left: the bare title";

    // Merging different volumes keeps the first one's cover.
    ASSERT_TRUE(editor.setCover(1, VolumePlanEditor::Field::FileCode, u"B-2"_s));
    ASSERT_TRUE(editor.mergeWithNext(0));
    EXPECT_EQ(layout(editor), u"a b c d e f"_s);
    EXPECT_EQ(titles(editor), QStringList{u"地基"_s});
    EXPECT_EQ(editor.cover(0, VolumePlanEditor::Field::FileCode), u"地基-档号"_s);
    EXPECT_FALSE(editor.mergeWithNext(0)) << "the last volume has no next";
}

TEST(VolumePlanEditor, OnlyAnEmptyVolumeIsRemovedAndThePartsCloseTheGap)
{
    VolumePlanEditor editor = sample();
    ASSERT_TRUE(editor.split(0, 1));
    ASSERT_TRUE(editor.split(1, 1)); // 地基（1）a | 地基（2）b | 地基（3）c d | 主体
    EXPECT_FALSE(editor.removeEmpty(1));
    ASSERT_TRUE(editor.moveDocuments(1, {0}, 0, 1));
    EXPECT_NE(editor.buildProblem(), QString()) << "an empty volume cannot be built";
    ASSERT_TRUE(editor.removeEmpty(1));
    EXPECT_EQ(layout(editor), u"a b | c d | e f"_s);
    EXPECT_EQ(titles(editor), (QStringList{u"地基（1）"_s, u"地基（2）"_s, u"主体"_s}));
    EXPECT_EQ(editor.buildProblem(), QString());

    ASSERT_TRUE(editor.moveVolume(2, -1));
    EXPECT_EQ(titles(editor), (QStringList{u"地基（1）"_s, u"主体"_s, u"地基（2）"_s}));
    EXPECT_FALSE(editor.moveVolume(0, -1));
    EXPECT_FALSE(editor.moveVolume(2, 1));
}

TEST(VolumePlanEditor, PageTotalsFollowTheMovesAndOverTheLimitIsShownNotRefused)
{
    VolumePlanEditor editor = sample(); // limit 6: 地基 7 pages, 主体 6
    EXPECT_EQ(editor.volumes()[0].pageCount(), 7);
    EXPECT_TRUE(editor.overLimit(0));
    EXPECT_FALSE(editor.overLimit(1)) << "at the limit is within it";
    ASSERT_TRUE(editor.moveDocuments(0, {3}, 1, 2));
    EXPECT_EQ(editor.volumes()[0].pageCount(), 6);
    EXPECT_EQ(editor.volumes()[1].pageCount(), 7);
    EXPECT_FALSE(editor.overLimit(0));
    EXPECT_TRUE(editor.overLimit(1));
    editor.setPageLimit(0);
    EXPECT_EQ(editor.pageLimit(), VolumePlan::DefaultPageLimit) << "no limit below one page";

    editor.reset(sample().volumes());
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.setCover(0, VolumePlanEditor::Field::Title, u"地基"_s)) << "unchanged";
    EXPECT_FALSE(editor.isModified());
    EXPECT_TRUE(editor.setCover(0, VolumePlanEditor::Field::Checker, u"李四"_s));
    EXPECT_EQ(editor.volumes()[0].checker, u"李四"_s);
    EXPECT_TRUE(editor.isModified());
}

// The content libraries: the tree from position codes, items and values kept in step, the kind
// of a note, teaching, and a missing library that shows, picks and writes nothing.
#include "core/table/ContentLibrary.h"
#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/ProjectWizard.h"
#include "support/TempProgramDir.h"
#include "support/WizardContent.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Fixed ids for the two project-information items written in SetUp. Tests look items up, match
// notes and count values by these ids.
const QString NameId = u"0D1AE3CF-FAEB-4C23-8A88-B7B3BE98C97D"_s;
const QString UnitId = u"C5C708E6-3B1D-429E-B65F-A3C014F9A6E4"_s;

class ContentLibraryTest : public ::testing::Test
{
protected:
    // Every test starts from a fresh library file holding two project fields in order 1 and 2, the
    // second with one option. A failed ASSERT here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(WizardContent::writeLibrary(
            dir.path(), {{NameId, u"工程名称"_s, u""_s, 1}, {UnitId, u"施工单位"_s, u""_s, 2, {u"一建"_s}}}));
        ASSERT_TRUE(LibraryDatabase::open(db, dir.path()));
    }

    // Runs a single-value query on the library and reads the result as an int, for counting rows
    // directly in the tables.
    int count(const QString &sql, const QVariantList &params = {}) const
    {
        return db.scalar(sql, params).toInt();
    }

    TempProgramDir dir;
    DbConnection db;
    // Declared after db, so db is constructed first and the library is built on a connection that
    // already exists.
    ContentLibrary library{db};
};

TEST_F(ContentLibraryTest, ChildrenGetTheirParentsCodeAndTheNextOrderAndTheTreeFollowsTheCodes)
{
    // Three top-level items; the third gets two children, then a third child: 003003.
    std::optional<LibraryItem> third;
    // Each pass adds a top-level item after the previous one. The first pass passes an empty
    // sibling id, and the next two follow it, giving codes 001, 002 and 003.
    for (int i = 0; i < 3; ++i)
        third = library.addItem(ContentLibrary::General, third ? third->id : QString());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->idxCode, u"003"_s);
    // addChild puts the item under third as 003001. addItem with first as the sibling adds at
    // first's level, so second gets 003002.
    const auto first = library.addChild(ContentLibrary::General, third->id);
    const auto second = library.addItem(ContentLibrary::General, first->id);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->idxCode, u"003002"_s) << "a sibling of a child stays under the parent";
    // A new child takes the next order after the two existing children, giving 003003. Codes grow
    // by three digits per level.
    const auto child = library.addChild(ContentLibrary::General, third->id);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->idxCode, u"003003"_s);
    const auto grandChild = library.addChild(ContentLibrary::General, child->id);
    ASSERT_TRUE(grandChild);
    EXPECT_EQ(grandChild->idxCode, u"003003001"_s);

    // Seven items in code order: three top-level, three children and one grandchild. 003003001
    // sorts after 003003, so it comes last. Its level counts from zero, and parent holds the list
    // index of its parent.
    const QList<LibraryItem> tree = library.items(ContentLibrary::General);
    ASSERT_EQ(tree.size(), 7);
    EXPECT_EQ(tree.at(6).id, grandChild->id);
    EXPECT_EQ(tree.at(6).level, 2);
    EXPECT_EQ(tree.at(tree.at(6).parent).id, child->id);
    EXPECT_TRUE(library.items(ContentLibrary::System).isEmpty()) << "kinds stay apart";

    ASSERT_TRUE(library.setValuesText(grandChild->id, u"甲\n乙"_s));
    // Removing 003 takes its three children and the grandchild with it, leaving 001 and 002.
    ASSERT_TRUE(library.remove(third->id));
    EXPECT_EQ(library.items(ContentLibrary::General).size(), 2) << "descendants went with the item";
    EXPECT_EQ(
        count(u"select count(*) from zl_ContentProperty where copr_ContentInfoID = ?"_s, {grandChild->id}), 0)
        << "and their values";
}

TEST_F(ContentLibraryTest, ValuesTextIsRewrittenWholeAndAnEmptyTextLeavesNoValues)
{
    const auto item = library.addItem(ContentLibrary::System, QString());
    ASSERT_TRUE(item);
    ASSERT_TRUE(library.rename(item->id, u"天气"_s));
    // Lines split on \r\n or \n become separate values ordered from 1, and they are joined back
    // with \n.
    ASSERT_TRUE(library.setValuesText(item->id, u"晴\r\n多云\n雨"_s));
    EXPECT_EQ(library.valuesText(item->id), u"晴\n多云\n雨"_s);
    const QList<LibraryValue> values = library.values(item->id);
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values.at(2).order, 3);
    EXPECT_EQ(library.noteKind(values.at(1).id), ContentLibrary::System)
        << "a value's id names its item's kind";
    EXPECT_EQ(library.noteKind(item->id), ContentLibrary::System);

    // An empty text deletes every value but leaves the item and its name.
    ASSERT_TRUE(library.setValuesText(item->id, QString()));
    EXPECT_TRUE(library.values(item->id).isEmpty());
    EXPECT_EQ(library.item(item->id)->name, u"天气"_s);
}

TEST_F(ContentLibraryTest, KindOfANoteFollowsTheFourSteps)
{
    const auto rule = library.addItem(ContentLibrary::Rules, QString());
    ASSERT_TRUE(rule);
    // An item of another kind that carries a project-information name still counts as kind 4.
    const auto general = library.addItem(ContentLibrary::General, QString());
    ASSERT_TRUE(library.rename(general->id, u"施工单位"_s));
    struct Case
    {
        QString note;
        int kind;
    } cases[] = {{rule->id, ContentLibrary::Rules},
                 {rule->id.toLower(), ContentLibrary::Rules},
                 {u"施工单位"_s, ContentLibrary::ProjectInformation},
                 {NameId, ContentLibrary::ProjectInformation},
                 {u"date"_s, -1},
                 {u"'; drop table zl_ContentInfo; --"_s, -1},
                 {QString(), -1}};
    // A note matches by item id, also in lower case, or by a project-information name or id.
    // Anything else, including empty text and text shaped like SQL, gives -1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        EXPECT_EQ(library.noteKind(c.note), c.kind);
    }
    // Checks that the library table still exists after the SQL-shaped note was looked up.
    EXPECT_TRUE(db.hasTable(u"zl_ContentInfo"_s));
}

TEST_F(ContentLibraryTest, RulesKeepTheirTextAndWorkbookAndCommentsTheirLabelAndText)
{
    const auto rule = library.addItem(ContentLibrary::Rules, QString());
    ASSERT_TRUE(library.setMemo(rule->id, u"第5.0.1条"_s));
    // The rule workbook is kept as raw bytes. The explicit length 5 includes the final \x01 byte,
    // so the comparison covers it.
    ASSERT_TRUE(library.setRuleWorkbook(rule->id, QByteArray("TCLL\x01", 5)));
    EXPECT_EQ(library.item(rule->id)->memo, u"第5.0.1条"_s);
    EXPECT_EQ(library.ruleWorkbook(rule->id), QByteArray("TCLL\x01", 5));

    const auto category = library.addItem(ContentLibrary::Comments, QString());
    // Comments are values of a category item, numbered from 1 in the order they were added. The
    // label is stored as the value and the text as the memo.
    const auto one = library.addComment(category->id);
    const auto two = library.addComment(category->id);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->order, 2);
    ASSERT_TRUE(library.setCommentLabel(two->id, u"良好"_s));
    ASSERT_TRUE(library.setCommentText(two->id, u"观感质量良好"_s));
    ASSERT_TRUE(library.removeValue(one->id));
    const QList<LibraryValue> comments = library.values(category->id);
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments.at(0).value, u"良好"_s);
    EXPECT_EQ(comments.at(0).memo, u"观感质量良好"_s);
}

TEST_F(ContentLibraryTest, ProjectFieldsAreStoredInListOrderAndReplacedAfterAnImport)
{
    QList<ProjectField> fields = library.projectFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(1).options, QStringList{u"一建"_s});
    // Swapping the two fields and storing with false keeps the given order and the edited value.
    std::swap(fields[0], fields[1]);
    fields[0].value = u"二建"_s;
    ASSERT_TRUE(library.storeProjectFields(fields, false));
    EXPECT_EQ(library.projectFields().at(0).name, u"施工单位"_s);
    EXPECT_EQ(library.projectFields().at(0).value, u"二建"_s);

    // Storing with true replaces the field list with the imported one. The new field comes first
    // and gets code 001, UnitId stays, and NameId, which is not in the list, is left with no
    // values.
    ASSERT_TRUE(
        library.storeProjectFields({{u"AAAAAAAA-0000-0000-0000-000000000001"_s, u"监理单位"_s, u"0"_s, {}},
                                    {UnitId, u"施工单位"_s, u""_s, {}}},
                                   true));
    fields = library.projectFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).name, u"监理单位"_s);
    EXPECT_EQ(fields.at(1).options, QStringList{u"一建"_s}) << "a field that stayed keeps its options";
    EXPECT_EQ(count(u"select count(*) from zl_ContentProperty where copr_ContentInfoID = ?"_s, {NameId}), 0);
    EXPECT_EQ(library.item(fields.at(0).id)->idxCode, u"001"_s);
}

TEST_F(ContentLibraryTest, LearningAddsNewValuesOnceAndNeverTheProjectName)
{
    const QList<ProjectInfoItem> values{{u"工程名称"_s, u"某大楼"_s, NameId},
                                        {u"施工单位"_s, u"三建"_s, UnitId},
                                        {u"施工单位"_s, u""_s, UnitId}};
    // Learning the same list twice adds the new unit value only once. The empty value is skipped,
    // and the project name item gains no option.
    ASSERT_TRUE(library.learn(values));
    ASSERT_TRUE(library.learn(values));
    EXPECT_TRUE(library.values(NameId).isEmpty());
    const QList<LibraryValue> options = library.values(UnitId);
    // The option from SetUp stays at order 1 and the learned one follows at order 2, carrying the
    // field's name.
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options.at(1).value, u"三建"_s);
    EXPECT_EQ(options.at(1).name, u"施工单位"_s);
    EXPECT_EQ(options.at(1).order, 2);
}

TEST(ContentLibraryMissing, AMissingOrUnreadableLibraryShowsPicksAndWritesNothing)
{
    TempProgramDir dir;
    DbConnection db;
    // Opening fails when the library file is absent. The second connection is pointed at a file of
    // plain text, and whatever open returns is ignored.
    EXPECT_FALSE(LibraryDatabase::open(db, dir.path()));
    dir.write(u"系统文件/publicInfo.dat"_s, "this is no database at all, just text");
    DbConnection broken;
    LibraryDatabase::open(broken, dir.path());
    // Both the unopened and the unusable connection must give empty reads and -1, and every write
    // must fail.
    for (DbConnection *connection : {&db, &broken}) {
        ContentLibrary library(*connection);
        EXPECT_TRUE(library.items(ContentLibrary::General).isEmpty());
        EXPECT_TRUE(library.projectFields().isEmpty());
        EXPECT_EQ(library.noteKind(u"工程名称"_s), -1);
        EXPECT_FALSE(library.addItem(ContentLibrary::General, QString()));
        EXPECT_FALSE(library.storeProjectFields({}, true));
    }
    // The text file is byte-for-byte unchanged afterwards, so nothing was written over it.
    EXPECT_EQ(dir.read(u"系统文件/publicInfo.dat"_s), QByteArray("this is no database at all, just text"));
}

} // namespace

// Who may change the shown document, and the number a table carries among its siblings.
#include "core/tree/DocumentAccess.h"
#include "TreeProject.h"
#include "core/tree/DocumentTreeLoader.h"

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Reuses the TreeProject fixture, whose build, db and id helpers the sequence-number test calls.
class DocumentAccessTest : public TreeProject
{
};

TEST(DocumentAccess, TablesAreAlwaysEditableTemplatesOnlyWithASwitchOn)
{
    constexpr NodeKind Directory = NodeKind::Directory;
    constexpr NodeKind Template = NodeKind::Template;
    constexpr NodeKind Table = NodeKind::Table;
    // Each case gives a node kind, the two flags and the expected answer. A table is editable with
    // both flags off. A template needs either flag on. The one directory case has both flags on
    // and still expects false.
    const struct
    {
        NodeKind kind;
        bool mode, toggle, editable;
    } cases[] = {
        {Table, false, false, true},   {Table, true, true, true},     {Template, false, false, false},
        {Template, true, false, true}, {Template, false, true, true}, {Directory, true, true, false},
    };
    // The failure message prints the stored form of the kind and both flags, so a failing case can
    // be told apart from the others.
    for (const auto &c : cases)
        EXPECT_EQ(DocumentAccess::isEditable(c.kind, c.mode, c.toggle), c.editable)
            << storedNodeKind(c.kind) << ' ' << c.mode << ' ' << c.toggle;
}

TEST_F(DocumentAccessTest, SequenceNumbersCountVisibleSiblingsAndLetAGeneratedRecordBeZero)
{
    // Rows are code, name and a third field whose value 2 is used for tables. A trailing false
    // makes the row hidden, as 删掉的表 is here.
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"模板"_s, 1},
           {u"001001001"_s, u"表一"_s, 2},
           {u"001001002"_s, u"删掉的表"_s, 2, false},
           {u"001001003"_s, u"表三"_s, 2},
           {u"002"_s, u"分项"_s, 1},
           {u"002001"_s, u"分项评定记录"_s, 2},
           {u"002002"_s, u"检验批一"_s, 2}});
    // Sets main_Flag = 1 on 002001, the generated record that the checks below expect to be
    // numbered 0.
    ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_Flag = 1 where main_IdxCode = '002001'"_s));
    EXPECT_EQ(DocumentAccess::sequenceNumber(db, id(u"001001001"_s)), 1);
    EXPECT_EQ(DocumentAccess::sequenceNumber(db, id(u"001001003"_s)), 2) << "hidden siblings do not count";
    // The flagged record takes 0, and its sibling 002002 is still numbered 1, so the flagged row
    // does not use up a number.
    EXPECT_EQ(DocumentAccess::sequenceNumber(db, id(u"002001"_s)), 0);
    EXPECT_EQ(DocumentAccess::sequenceNumber(db, id(u"002002"_s)), 1);
    // An id that matches no row answers -1.
    EXPECT_EQ(DocumentAccess::sequenceNumber(db, u"FFFFFFFF-0000-0000-0000-000000000000"_s), -1);
}

} // namespace

/*
 * Checks TreeEditor's edits of the node tree: making directories and templates, renaming, hiding,
 * deleting for good, moving among siblings, pasting copies, changing a node's kind and finding
 * nodes by name. Each test builds its own tree of position codes, where each level adds three
 * digits, then calls the editor and compares the result status, the returned nodes and the stored
 * rows, often through outline(). addBinding and rowsOf put in and count rows of other tables tied
 * to a node, so the tests can tell which of them an edit copies, deletes or leaves.
 */
#include "TreeProject.h"

#include "core/shell/Prompter.h"
#include "core/store/PositionCode.h"
#include "core/store/ProjectSession.h"
#include "core/tree/TreeEditor.h"
#include "support/ScriptedPrompter.h"

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Status = TreeEditResult::Status;

namespace {

class TreeEditorTest : public TreeProject
{
protected:
    // Inserts a row holding only the node id in its key column, printing the database error if the
    // insert fails.
    void addBinding(const QString &nodeId, const QString &table, const QString &key)
    {
        ASSERT_TRUE(db.execute(u"insert into %1(%2) values (?)"_s.arg(table, key), {nodeId}))
            << db.lastError().toStdString();
    }
    int rowsOf(const QString &nodeId, const QString &table, const QString &key) const
    {
        return count(u"select count(*) from %1 where %2 = ?"_s.arg(table, key), {nodeId});
    }
};

} // namespace

TEST_F(TreeEditorTest, NewDirectoryCountsHiddenSiblingsForItsCode)
{
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"删掉的"_s, 0, false},
           {u"001002"_s, u"模板"_s, 1},
           {u"002"_s, u"隐藏顶层"_s, 0, false}});

    // An empty parent makes a top-level node; hidden siblings count, so with 001 and the hidden
    // 002 present the new code is 003 and its order is 3.
    const TreeEditResult top = TreeEditor::newDirectory(db, {}, u"新目录"_s);
    ASSERT_TRUE(top.ok()) << top.error.toStdString();
    ASSERT_EQ(top.nodes.size(), 1);
    const NodeRow &row = top.nodes.first();
    EXPECT_EQ(row.idxCode, u"003"_s);
    EXPECT_EQ(row.parentId, PositionCode::RootParentId);
    EXPECT_EQ(row.kind, NodeKind::Directory);
    // The new id is 36 characters of text, and the new row is shown.
    EXPECT_EQ(row.id.size(), 36);
    EXPECT_EQ(column(row.id, u"main_Iorder"_s).toInt(), 3);
    EXPECT_TRUE(isShown(row.id));
    EXPECT_EQ(column(row.id, u"main_Name"_s).toString(), u"新目录"_s);

    // Under 001 the hidden 001001 counts as well, giving 001003.
    const TreeEditResult child = TreeEditor::newDirectory(db, id(u"001"_s), u"子目录"_s);
    ASSERT_TRUE(child.ok());
    EXPECT_EQ(child.nodes.first().idxCode, u"001003"_s);
    EXPECT_EQ(child.nodes.first().parentId, id(u"001"_s));

    const int before = nodeCount();
    // A template cannot take a directory and an unknown parent fails; neither call adds a node.
    EXPECT_EQ(TreeEditor::newDirectory(db, id(u"001002"_s), u"模板下"_s).status, Status::NotAllowed);
    EXPECT_EQ(TreeEditor::newDirectory(db, u"NO-SUCH-NODE"_s, u"x"_s).status, Status::Failed);
    EXPECT_EQ(nodeCount(), before);
}

TEST_F(TreeEditorTest, NewTemplateTakesTheBlankDocumentWhenItExists)
{
    build({{u"001"_s, u"工程"_s, 0}, {u"001001"_s, u"模板"_s, 1}});
    // The blank document is written under the program folder and its path passed in; a path with
    // no file gives a template with a null document.
    const QString back = dir.write(u"special/Back.cll"_s, QByteArray("blank document"));

    const TreeEditResult withDocument = TreeEditor::newTemplate(db, id(u"001"_s), u"空白模板"_s, back);
    ASSERT_TRUE(withDocument.ok());
    EXPECT_EQ(withDocument.nodes.first().kind, NodeKind::Template);
    EXPECT_EQ(withDocument.nodes.first().idxCode, u"001002"_s);
    EXPECT_EQ(column(withDocument.nodes.first().id, u"main_FileStream"_s).toByteArray(),
              QByteArray("blank document"));

    const TreeEditResult without =
        TreeEditor::newTemplate(db, id(u"001"_s), u"无文档"_s, dir.filePath(u"special/none.cll"_s));
    ASSERT_TRUE(without.ok());
    EXPECT_TRUE(column(without.nodes.first().id, u"main_FileStream"_s).isNull());

    // newTemplate refuses a template as parent and an empty parent.
    EXPECT_EQ(TreeEditor::newTemplate(db, id(u"001001"_s), u"模板下"_s, back).status, Status::NotAllowed);
    EXPECT_EQ(TreeEditor::newTemplate(db, {}, u"顶层"_s, back).status, Status::NotAllowed);
}

TEST_F(TreeEditorTest, NamesWithQuotationMarksAreStoredAsTyped)
{
    build({{u"001"_s, u"工程"_s, 0}, {u"001001"_s, u"模板"_s, 1}});
    const QString quoted = u"1#楼 \"A\" 区 'B'"_s;

    const TreeEditResult renamed = TreeEditor::rename(db, id(u"001001"_s), quoted);
    ASSERT_TRUE(renamed.ok()) << renamed.error.toStdString();
    EXPECT_EQ(renamed.nodes.first().name, quoted);
    EXPECT_EQ(column(id(u"001001"_s), u"main_Name"_s).toString(), quoted);

    const TreeEditResult made = TreeEditor::newDirectory(db, id(u"001"_s), u"\""_s);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(column(made.nodes.first().id, u"main_Name"_s).toString(), u"\""_s);
    // An empty name is accepted.
    EXPECT_TRUE(TreeEditor::rename(db, made.nodes.first().id, {}).ok());

    EXPECT_EQ(TreeEditor::rename(db, u"NO-SUCH-NODE"_s, u"x"_s).status, Status::Failed);
}

TEST_F(TreeEditorTest, HidingADirectoryHidesItsSubtreeAndTheNextOpenPurgesOnlyHiddenTables)
{
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"主体"_s, 0},
           {u"001001001"_s, u"模板"_s, 1},
           {u"001001001001"_s, u"表"_s, 2},
           {u"001002"_s, u"另一个"_s, 0},
           {u"001002001"_s, u"另一个表"_s, 2}});
    const QString table = id(u"001001001001"_s);
    addBinding(table, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s);
    addBinding(table, u"zl_PdResult"_s, u"pdre_ManagerInfoID"_s);

    // Hiding the directory hides it and its two descendants, three nodes in all, while 001002 and
    // its table stay shown; the table's bound rows stay for now.
    const TreeEditResult hidden = TreeEditor::hide(db, {id(u"001001"_s)});
    ASSERT_TRUE(hidden.ok()) << hidden.error.toStdString();
    EXPECT_EQ(hidden.nodes.size(), 3);
    EXPECT_EQ(outline(), (QStringList{u"001 工程"_s, u"001001 -主体"_s, u"001001001 -模板"_s,
                                      u"001001001001 -表"_s, u"001002 另一个"_s, u"001002001 另一个表"_s}));
    EXPECT_EQ(rowsOf(table, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s), 1); // rows stay until the next open
    // The fixture's connection is closed before the session opens the same file.
    db.close();

    ScriptedPrompter prompter;
    ProjectSession session(dir.filePath(u"temp"_s));
    // On open the hidden table and its zl_CellInfo and zl_PdResult rows are removed, while the
    // hidden directory and template stay.
    ASSERT_EQ(session.open(path, prompter), ProjectSession::OpenStatus::Opened);
    DbConnection &opened = session.connection();
    // Reads the names straight from the reopened file in code order.
    const auto names = [&] {
        QStringList list;
        QSqlQuery query;
        opened.select(query, u"select main_Name from zl_ManagerInfo order by main_IdxCode"_s);
        while (query.next())
            list << query.value(0).toString();
        return list;
    };
    // The single top-level node is named after the file on open.
    EXPECT_EQ(names(), (QStringList{u"p"_s, u"主体"_s, u"模板"_s, u"另一个"_s, u"另一个表"_s}));
    EXPECT_EQ(
        opened.scalar(u"select count(*) from zl_CellInfo where clif_ManagerInfoID = ?"_s, {table}).toInt(),
        0);
    EXPECT_EQ(
        opened.scalar(u"select count(*) from zl_PdResult where pdre_ManagerInfoID = ?"_s, {table}).toInt(),
        0);
    session.close();
}

TEST_F(TreeEditorTest, PermanentDeleteTakesTheWholeSubtreeAndItsRows)
{
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"主体"_s, 0},
           {u"001001001"_s, u"模板"_s, 1},
           {u"001001002"_s, u"隐藏模板"_s, 1, false},
           {u"001001001001"_s, u"表"_s, 2},
           {u"001002"_s, u"留下"_s, 0}});
    const QString table = id(u"001001001001"_s);
    addBinding(table, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s);
    addBinding(table, u"zl_StandardSet"_s, u"stse_ManagerInfoID"_s);

    // The directory, its template, its hidden template and the table make four removed nodes; the
    // table's bound rows go with them.
    const TreeEditResult removed = TreeEditor::removePermanently(db, {id(u"001001"_s)});
    ASSERT_TRUE(removed.ok()) << removed.error.toStdString();
    EXPECT_EQ(removed.nodes.size(), 4);
    EXPECT_EQ(outline(), (QStringList{u"001 工程"_s, u"001002 留下"_s}));
    EXPECT_EQ(rowsOf(table, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s), 0);
    EXPECT_EQ(rowsOf(table, u"zl_StandardSet"_s, u"stse_ManagerInfoID"_s), 0);

    // The freed code is taken again, and nothing hidden turns up below it.
    const TreeEditResult again = TreeEditor::newDirectory(db, id(u"001"_s), u"新"_s);
    ASSERT_TRUE(again.ok());
    // With 001002 still there the new directory gets 001003.
    EXPECT_EQ(again.nodes.first().idxCode, u"001003"_s);
}

TEST_F(TreeEditorTest, MoveSwapsWithTheVisibleSiblingAndCarriesAllDescendants)
{
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"甲"_s, 0},
           {u"001001001"_s, u"甲的模板"_s, 1},
           {u"001001001001"_s, u"甲的表"_s, 2},
           {u"001001002"_s, u"甲的隐藏模板"_s, 1, false},
           {u"001002"_s, u"隐藏的乙"_s, 0, false},
           {u"001003"_s, u"丙"_s, 0},
           {u"001003001"_s, u"丙的模板"_s, 1}});
    // Kept to check that refused moves change nothing.
    const QStringList original = outline();
    const QString first = id(u"001001"_s);
    const QString last = id(u"001003"_s);

    // Moves are refused at the ends of the visible siblings and for the only top-level node.
    EXPECT_EQ(TreeEditor::moveUp(db, first).status, Status::NotAllowed);
    EXPECT_EQ(TreeEditor::moveDown(db, last).status, Status::NotAllowed);
    EXPECT_EQ(TreeEditor::moveUp(db, id(u"001"_s)).status, Status::NotAllowed); // the only top-level node
    EXPECT_EQ(outline(), original);

    // Moving 001001 down passes over the hidden 001002: 001001 and 001003 swap codes and orders 1
    // and 3, the hidden node keeps 001002, and each descendant's code is rebuilt under its
    // ancestor's new code.
    const TreeEditResult moved = TreeEditor::moveDown(db, first);
    ASSERT_TRUE(moved.ok()) << moved.error.toStdString();
    EXPECT_EQ(moved.nodes.size(), 6); // both nodes and their four descendants
    EXPECT_EQ(outline(),
              (QStringList{u"001 工程"_s, u"001001 丙"_s, u"001001001 丙的模板"_s, u"001002 -隐藏的乙"_s,
                           u"001003 甲"_s, u"001003001 甲的模板"_s, u"001003001001 甲的表"_s,
                           u"001003002 -甲的隐藏模板"_s})); // hidden descendants move along
    EXPECT_EQ(column(first, u"main_Iorder"_s).toInt(), 3);
    EXPECT_EQ(column(last, u"main_Iorder"_s).toInt(), 1);

    // Moving back up restores every code, and the table under 001001001 is again the same node
    // with its name.
    ASSERT_TRUE(TreeEditor::moveUp(db, first).ok());
    EXPECT_EQ(code(first), u"001001"_s);
    EXPECT_EQ(code(id(u"001001001001"_s)), u"001001001001"_s);
    EXPECT_EQ(column(id(u"001001001001"_s), u"main_Name"_s).toString(), u"甲的表"_s);
}

TEST_F(TreeEditorTest, PasteGoesIntoADirectoryOrBesideATemplateButNotOntoATable)
{
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"目录"_s, 0},
           {u"001001001"_s, u"模板"_s, 1, true, {}, QByteArray("template document")},
           {u"001001001001"_s, u"表"_s, 2},
           {u"001001002"_s, u"隐藏的"_s, 1, false},
           {u"002"_s, u"目标目录"_s, 0}});
    const QString source = id(u"001001001"_s);
    addBinding(source, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s);
    addBinding(source, u"zl_AutoCADInfo"_s, u"acif_ManagerInfoID"_s);
    addBinding(source, u"zl_PdResult"_s, u"pdre_ManagerInfoID"_s);
    addBinding(source, u"zl_StandardSet"_s, u"stse_ManagerInfoID"_s);
    const int before = nodeCount();

    // A table cannot take a paste, and the refused paste adds no node.
    EXPECT_EQ(TreeEditor::paste(db, {source}, id(u"001001001001"_s)).status, Status::NotAllowed);
    EXPECT_EQ(nodeCount(), before);

    // Pasting onto a template puts copies beside it under its parent, one per listed source, so
    // listing it twice makes two, coded after the hidden 002.
    const TreeEditResult beside = TreeEditor::paste(db, {source, source}, source);
    ASSERT_TRUE(beside.ok()) << beside.error.toStdString();
    ASSERT_EQ(beside.nodes.size(), 2);
    EXPECT_EQ(beside.nodes.at(0).idxCode, u"001001003"_s); // after the hidden 002
    EXPECT_EQ(beside.nodes.at(1).idxCode, u"001001004"_s);
    const NodeRow &copy = beside.nodes.first();
    // The copy keeps name, kind and document under a new id, with order 3 to match its code.
    EXPECT_EQ(copy.parentId, id(u"001001"_s));
    EXPECT_EQ(copy.name, u"模板"_s);
    EXPECT_EQ(copy.kind, NodeKind::Template);
    EXPECT_NE(copy.id, source);
    EXPECT_EQ(column(copy.id, u"main_FileStream"_s).toByteArray(), QByteArray("template document"));
    EXPECT_EQ(column(copy.id, u"main_Iorder"_s).toInt(), 3);
    // Only zl_CellInfo and zl_AutoCADInfo rows are copied with the paste; zl_PdResult and
    // zl_StandardSet rows are not.
    EXPECT_EQ(rowsOf(copy.id, u"zl_CellInfo"_s, u"clif_ManagerInfoID"_s), 1);
    EXPECT_EQ(rowsOf(copy.id, u"zl_AutoCADInfo"_s, u"acif_ManagerInfoID"_s), 1);
    EXPECT_EQ(rowsOf(copy.id, u"zl_PdResult"_s, u"pdre_ManagerInfoID"_s), 0);
    EXPECT_EQ(rowsOf(copy.id, u"zl_StandardSet"_s, u"stse_ManagerInfoID"_s), 0);
    // Pasted nodes come without children.
    EXPECT_EQ(count(u"select count(*) from zl_ManagerInfo where main_ParentID = ?"_s, {copy.id}), 0);

    // Pasting onto a directory puts the copy inside it as its first child.
    const TreeEditResult into = TreeEditor::paste(db, {source}, id(u"002"_s));
    ASSERT_TRUE(into.ok());
    EXPECT_EQ(into.nodes.first().idxCode, u"002001"_s);
    EXPECT_EQ(into.nodes.first().parentId, id(u"002"_s));

    // A source that is gone is skipped; with nothing left to paste the paste fails.
    const TreeEditResult missing = TreeEditor::paste(db, {u"NO-SUCH-NODE"_s}, id(u"002"_s));
    EXPECT_EQ(missing.status, Status::Failed);
}

TEST_F(TreeEditorTest, NodeTypeChangesKeepTheStructureRules)
{
    build({{u"001"_s, u"顶层模板"_s, 1},
           {u"002"_s, u"工程"_s, 0},
           {u"002001"_s, u"带目录的模板"_s, 1},
           {u"002001001"_s, u"目录子"_s, 0},
           {u"002002"_s, u"带表格的目录"_s, 0},
           {u"002002001"_s, u"表"_s, 2},
           {u"002003"_s, u"空模板"_s, 1},
           {u"002003001"_s, u"隐藏的目录子"_s, 0, false},
           {u"003"_s, u"模板"_s, 1},
           {u"003001"_s, u"模板下的表"_s, 2}});
    // Each case names a node by code, the kind to try and the expected status.
    struct Case
    {
        const char16_t *code;
        NodeKind newKind;
        Status expected;
    };
    const Case cases[] = {
        {u"002001", NodeKind::Template,
         Status::NotAllowed}, // a template with a directory child, again a template
        {u"002002", NodeKind::Table, Status::HasChildren},    // a node with children cannot become a table
        {u"003001", NodeKind::Directory, Status::NotAllowed}, // a directory must not hang under a template
        {u"003001", NodeKind::Template, Status::NotAllowed},  // nor a template without children
        {u"002002", NodeKind::Template, Status::Done},        // a directory holding tables becomes a template
        {u"002003", NodeKind::Table, Status::Done},           // hidden children do not count
        {u"001", NodeKind::Directory, Status::Done},          // top-level nodes may be directories
        {u"003", NodeKind::Template, Status::Done},           // a template with table children stays valid
    };
    // Cases run in turn on one tree, so a Done change stays for the cases after it; 002002 is
    // refused as a table before it becomes a template.
    for (const Case &c : cases) {
        const QString code = QString::fromUtf16(c.code);
        // The trace shows code and stored kind, so a failing case can be told apart.
        SCOPED_TRACE(code.toStdString() + " -> " + std::to_string(storedNodeKind(c.newKind)));
        const QString node = id(code);
        const int before = column(node, u"main_Type"_s).toInt();
        const TreeEditResult result = TreeEditor::changeKind(db, node, c.newKind);
        EXPECT_EQ(result.status, c.expected);
        // A refused change leaves main_Type as read before the call; a done one stores
        // storedNodeKind of the new kind.
        EXPECT_EQ(column(node, u"main_Type"_s).toInt(),
                  c.expected == Status::Done ? storedNodeKind(c.newKind) : before);
        if (c.expected == Status::Done)
            EXPECT_EQ(result.nodes.first().kind, c.newKind);
    }
}

TEST_F(TreeEditorTest, FindListsVisibleNodesInTreeOrder)
{
    build({{u"001"_s, u"工程"_s, 0},
           {u"001001"_s, u"一层梁"_s, 1},
           {u"001002"_s, u"一层柱 \"A\""_s, 1},
           {u"001003"_s, u"一层隐藏"_s, 1, false},
           {u"002"_s, u"一层板"_s, 0}});
    // Collects the names findByName returns, in the order given.
    const auto names = [&](const QString &text) {
        QStringList list;
        for (const NodeRow &row : TreeEditor::findByName(db, text))
            list << row.name;
        return list;
    };
    // Matching is by part of the name, the hidden 001003 is left out, and order follows the codes,
    // so top-level 002 comes last.
    EXPECT_EQ(names(u"一层"_s), (QStringList{u"一层梁"_s, u"一层柱 \"A\""_s, u"一层板"_s}));
    EXPECT_EQ(names(u"\"A\""_s), QStringList{u"一层柱 \"A\""_s});
    EXPECT_EQ(names(u"层_"_s),
              (QStringList{u"一层梁"_s, u"一层柱 \"A\""_s, u"一层板"_s})); // "_" is a wildcard
    // A search text of spaces only finds nothing.
    EXPECT_TRUE(names(u"  "_s).isEmpty());
    EXPECT_TRUE(names(u"没有"_s).isEmpty());
    const QList<NodeRow> rows = TreeEditor::findByName(db, u"梁"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().id, id(u"001001"_s));
}

/*
 * Builds the document tree's commands as named QActions, connects the ones that have a handler
 * here, lays them out in the tree's context menu and enables them for the focused node. Each
 * command reads the focused node's id and kind from the window's tree, asks for input where
 * needed, calls one core editor on the session's connection, and changes the visible tree only
 * when the returned result is ok. Actions created without a handler stay disabled in updateStates
 * until CommandWiring marks them wired. Every action must be added before the constructor's loops
 * and buildMenu look them up by name, and updateStates runs before each popup so the menu matches
 * the current focus.
 */
#include "gui/store/TreeCommandHandler.h"

#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/tree/DocumentTreeLoader.h"
#include "core/tree/LocationLabel.h"
#include "core/tree/ProjectIntegrityCheck.h"
#include "core/tree/TableMaker.h"
#include "core/tree/TreeEditor.h"
#include "core/workbook/Workbook.h"
#include "gui/shell/CommandWiring.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/store/TEdtTemplateDlg.h"
#include "gui/store/TLoadExcelDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/store/TreeCopyBuffer.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/table/TFillCellExplainDlg.h"
#include "gui/table/TRenameDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/tree/TEdtNodeTypeDlg.h"
#include "gui/tree/TFindCellDlg.h"
#include "gui/tree/TSelectCellNodeDlg.h"
#include "gui/tree/TShowHideTemplateDlg.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QStandardItem>
#include <QTreeView>

namespace tessel {

namespace {

// Short aliases for the kind comparisons below; comparing the std::optional from focusedType with
// one of them is false when no node is focused.
constexpr NodeKind Directory = NodeKind::Directory;
constexpr NodeKind Template = NodeKind::Template;
constexpr NodeKind Table = NodeKind::Table;

} // namespace

// The window is the QObject parent, so the handler and its actions are destroyed with the window;
// the add calls must come first because the loops below and buildMenu fetch actions by name.
TreeCommandHandler::TreeCommandHandler(TZlInfoEditDlg &window) : QObject(&window), m_window(window)
{
    add(QStringLiteral("act_FindCell"), QStringLiteral("查找表格"), &TreeCommandHandler::findCell);
    add(QStringLiteral("act_CheckProject"), QStringLiteral("检查工程"), &TreeCommandHandler::checkProject);
    add(QStringLiteral("act_CloneCell"), QStringLiteral("批量克隆表格"), &TreeCommandHandler::cloneTable);
    add(QStringLiteral("act_DeleteCell"), QStringLiteral("删除表格"), &TreeCommandHandler::deleteNode);
    add(QStringLiteral("actExportExcel"), QStringLiteral("导出Excel"));
    add(QStringLiteral("act_ExportPDF"), QStringLiteral("导出PDF"));
    add(QStringLiteral("act_batchCreateCellNode"), QStringLiteral("批量创建表格"),
        &TreeCommandHandler::batchCreateTables);
    add(QStringLiteral("act_FbStat"), QStringLiteral("统计"));
    add(QStringLiteral("act_FXPD"), QStringLiteral("分项评定"));
    add(QStringLiteral("act_MakePYSheet"), QStringLiteral("生成报验表"));
    add(QStringLiteral("act_AutoPD"), QStringLiteral("工程自动评定"));
    add(QStringLiteral("act_NewNode"), QStringLiteral("目录"), &TreeCommandHandler::newDirectory);
    add(QStringLiteral("act_NewTemplate"), QStringLiteral("空白模板"), &TreeCommandHandler::newTemplate);
    add(QStringLiteral("act_AddSelfTemplate"), QStringLiteral("添加模板"), &TreeCommandHandler::addTemplates);
    add(QStringLiteral("act_CopyCell"), QStringLiteral("复制模板"), &TreeCommandHandler::copyNodes);
    add(QStringLiteral("act_PastCell"), QStringLiteral("粘贴模板"), &TreeCommandHandler::pasteNodes);
    add(QStringLiteral("act_UpMove"), QStringLiteral("上移"));
    add(QStringLiteral("act_DownMove"), QStringLiteral("下移"));
    add(QStringLiteral("act_ReName"), QStringLiteral("重命名"), &TreeCommandHandler::renameNode);
    add(QStringLiteral("act_LoadProject"), QStringLiteral("用户工程"));
    add(QStringLiteral("act_LoadExcel"), QStringLiteral("Excel（批量）"), &TreeCommandHandler::loadExcel);
    add(QStringLiteral("act_EditMemo"), QStringLiteral("编制说明"), &TreeCommandHandler::editMemo);
    add(QStringLiteral("act_ExpNode"), QStringLiteral("展开节点"));
    add(QStringLiteral("act_ColNode"), QStringLiteral("收缩节点"));
    add(QStringLiteral("act_EdtTemp"), QStringLiteral("模板编辑"), &TreeCommandHandler::toggleTemplateEdit);
    add(QStringLiteral("act_ConModal"), QStringLiteral("编辑模板(开发版)"),
        &TreeCommandHandler::toggleTemplateMode);
    add(QStringLiteral("act_EdtTemplate"), QStringLiteral("模板类型编辑"),
        &TreeCommandHandler::editTemplateType);
    add(QStringLiteral("act_MgrInfoEdit"), QStringLiteral("结构信息编辑"));
    add(QStringLiteral("act_EditNodeType"), QStringLiteral("节点类型修改"),
        &TreeCommandHandler::editNodeType);
    add(QStringLiteral("act_DelTemp"), QStringLiteral("删除表格(不可恢复)"),
        &TreeCommandHandler::deletePermanently);
    // Up/down and expand/collapse share one method with a bool argument, so they were added
    // without a slot and are connected here through lambdas that carry the flag; markWired lets
    // updateStates enable them.
    for (auto [name, up] : {std::pair{u"act_UpMove", true}, std::pair{u"act_DownMove", false}}) {
        QAction *a = action(QString::fromUtf16(name));
        connect(a, &QAction::triggered, this, [this, up = up] { moveNode(up); });
        CommandWiring::markWired(a);
    }
    for (auto [name, open] : {std::pair{u"act_ExpNode", true}, std::pair{u"act_ColNode", false}}) {
        QAction *a = action(QString::fromUtf16(name));
        connect(a, &QAction::triggered, this, [this, open = open] { expandNode(open); });
        CommandWiring::markWired(a);
    }
    // Checkable so that updateStates can show the two switches' current state with setChecked.
    action(QStringLiteral("act_EdtTemp"))->setCheckable(true);
    action(QStringLiteral("act_ConModal"))->setCheckable(true);
    buildMenu();

    QTreeView *view = m_window.tree()->view();
    // States are refreshed right before the popup so enabled and visible flags match the node
    // focused now; pos arrives in viewport coordinates and is mapped to global for popup.
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
        updateStates();
        m_menu->popup(view->viewport()->mapToGlobal(pos));
    });
    // Handled after the click has settled the focus, like a posted message.
    connect(view, &QTreeView::doubleClicked, this, [this] {
        // The clicked index is ignored; nodeDoubleClicked works on whatever node is focused when
        // the queued call runs.
        QMetaObject::invokeMethod(this, &TreeCommandHandler::nodeDoubleClicked, Qt::QueuedConnection);
    });
}

// Creates an action owned by the handler and registers it by name and in order. With a null slot
// the action is listed but unwired, so updateStates keeps it disabled. A repeated name would
// replace the hash entry while m_ordered keeps both actions.
QAction *TreeCommandHandler::add(const QString &name, const QString &caption,
                                 void (TreeCommandHandler::*slot)())
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    // The shortcut fires only while focus is in a widget the action is added to or one of its
    // children.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (slot) {
        connect(a, &QAction::triggered, this, slot);
        CommandWiring::markWired(a);
    }
    m_actions.insert(name, a);
    m_ordered << a;
    return a;
}

// The menu is parented to the tree widget. Commands are grouped with separators, and "新建" and "导入"
// become submenus. The last group includes the four template-mode commands that updateStates hides
// outside template mode.
void TreeCommandHandler::buildMenu()
{
    m_menu = new QMenu(m_window.tree());
    m_menu->setObjectName(QStringLiteral("pmTree"));
    const auto put = [this](QMenu *menu, std::initializer_list<const char16_t *> names) {
        for (const char16_t *name : names)
            menu->addAction(action(QString::fromUtf16(name)));
    };
    put(m_menu, {u"act_FindCell", u"act_CheckProject", u"act_CloneCell", u"act_DeleteCell", u"actExportExcel", u"act_ExportPDF",
                 u"act_batchCreateCellNode"});
    m_menu->addSeparator();
    put(m_menu, {u"act_FbStat", u"act_FXPD", u"act_MakePYSheet", u"act_AutoPD"});
    m_menu->addSeparator();
    QMenu *create = m_menu->addMenu(QStringLiteral("新建"));
    put(create, {u"act_NewNode", u"act_NewTemplate"});
    put(m_menu, {u"act_AddSelfTemplate", u"act_CopyCell", u"act_PastCell", u"act_UpMove", u"act_DownMove",
                 u"act_ReName"});
    QMenu *import = m_menu->addMenu(QStringLiteral("导入"));
    put(import, {u"act_LoadProject", u"act_LoadExcel"});
    put(m_menu, {u"act_EditMemo", u"act_ExpNode", u"act_ColNode", u"act_EdtTemp", u"act_ConModal",
                 u"act_EdtTemplate", u"act_MgrInfoEdit", u"act_EditNodeType", u"act_DelTemp"});
    updateStates();
}

// An action is enabled only when it is wired and its entry in the table below allows it; actions
// missing from the table default to true through value(). Example: with a template focused,
// act_CloneCell is false and act_batchCreateCellNode is true. With nothing focused, type is empty,
// so every kind test is false and only act_AutoPD and act_PastCell depend on other state.
void TreeCommandHandler::updateStates()
{
    const std::optional<NodeKind> type = focusedType();
    const bool mode = m_window.document().templateMode();
    const QStandardItem *focused = m_window.tree()->item(focusedId());
    // act_LoadExcel also requires the directory item to have a parent, so a top-level directory
    // cannot import.
    const QHash<QString, bool> enabled = {
        {QStringLiteral("act_CloneCell"), type == Table},
        {QStringLiteral("act_batchCreateCellNode"), type == Template},
        {QStringLiteral("act_FXPD"), type == Template},
        {QStringLiteral("act_MakePYSheet"), type == Template},
        {QStringLiteral("act_AutoPD"), m_window.tree()->topLevelCount() > 0},
        {QStringLiteral("act_NewTemplate"), type == Directory},
        {QStringLiteral("act_PastCell"), !TreeCopyBuffer::instance().isEmpty()},
        {QStringLiteral("act_LoadExcel"), type == Directory && focused && focused->parent()},
    };
    for (QAction *a : std::as_const(m_ordered)) {
        const bool wired = CommandWiring::isWired(a);
        a->setEnabled(wired && enabled.value(a->objectName(), true));
    }
    // The four template-mode commands are shown only in template mode; a hidden action drops out
    // of the menu.
    for (const char16_t *name : {u"act_EdtTemplate", u"act_MgrInfoEdit", u"act_EditNodeType", u"act_DelTemp"})
        action(QString::fromUtf16(name))->setVisible(mode);
    action(QStringLiteral("act_EdtTemp"))->setChecked(m_window.document().templateToggle());
    action(QStringLiteral("act_ConModal"))->setChecked(mode);
}

// Path of Setting.ini in the program directory, passed to the name dialogs.
QString TreeCommandHandler::settingIni() const
{
    return QDir(m_window.settings().programDir()).filePath(QStringLiteral("Setting.ini"));
}

QString TreeCommandHandler::focusedId() const
{
    return m_window.tree()->currentNodeId();
}

std::optional<NodeKind> TreeCommandHandler::focusedType() const
{
    return m_window.tree()->currentNodeKind();
}

// Inserts the result's rows into the view in result order, each under its own parentId.
void TreeCommandHandler::addRows(const TreeEditResult &result)
{
    for (const NodeRow &row : result.nodes)
        m_window.tree()->addNode(row, row.parentId);
}

void TreeCommandHandler::findCell()
{
    // Without a main window (a window on its own) the find window serves this window.
    if (!TFindCellDlg::hasNavigatorProvider()) {
        // The QPointer makes the provider return null once this window is destroyed instead of a
        // dangling pointer. A provider that is already set is kept, so only the first window
        // without one installs it.
        QPointer<TZlInfoEditDlg> window(&m_window);
        TFindCellDlg::setNavigatorProvider([window]() -> NodeNavigator * { return window.data(); });
    }
    TFindCellDlg::showWindow(m_window.window());
}

void TreeCommandHandler::checkProject()
{
    // The progress window lives on the stack for the whole check; the same summary text is shown
    // as information when the result is ok and as a warning otherwise.
    ProgressWindow progress(&m_window);
    const ProjectIntegrityCheck::Result result =
        ProjectIntegrityCheck::run(m_window.session().connection(), &progress);
    if (result.ok())
        m_window.prompter().inform(ProjectIntegrityCheck::summary(result));
    else
        m_window.prompter().warn(ProjectIntegrityCheck::summary(result));
}

void TreeCommandHandler::cloneTable()
{
    const QString id = focusedId();
    // Nothing happens unless a table is focused and writeBackDocument reports success.
    if (focusedType() != Table || !m_window.writeBackDocument())
        return;
    // An empty optional means the dialog was cancelled, which skips cloning but still refreshes
    // the node below.
    const auto names = TSelectCellNodeDlg::getNames(&m_window, TSelectCellNodeDlg::TableNames, settingIni());
    if (names) {
        ProgressWindow progress(&m_window);
        const TreeEditResult result =
            TableMaker::cloneTable(m_window.session().connection(), id, *names, &progress);
        if (result.ok())
            addRows(result);
    }
    m_window.refreshFocusedNode();
}

// Asks for confirmation, then hides or permanently removes the focused node together with its
// whole subtree in the database, and changes the view only after that succeeded.
void TreeCommandHandler::removeFocused(bool permanently)
{
    const QString id = focusedId();
    if (id.isEmpty())
        return;
    const QString question = permanently ? QStringLiteral("删除后不可恢复，确定要删除吗？")
                                         : QStringLiteral("确定要删除当前节点吗");
    if (m_window.prompter().ask(question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    DocumentTreeView *tree = m_window.tree();
    // The next focus and the subtree ids are taken while the node is still in the view; after
    // removeNode they could no longer be computed.
    const QString next = tree->focusAfterRemoval(id);
    const QStringList ids = tree->subtreeIds(id);
    DbConnection &db = m_window.session().connection();
    const TreeEditResult result =
        permanently ? TreeEditor::removePermanently(db, ids) : TreeEditor::hide(db, ids);
    if (!result.ok())
        return;
    // The focus moves first: the deleted node's document is no longer visible, so it is not
    // written back.
    if (next.isEmpty())
        tree->view()->setCurrentIndex({});
    else
        tree->focusNode(next);
    tree->removeNode(id);
    // With no node left to focus, the window is refreshed because no focus change did it.
    if (next.isEmpty())
        m_window.refreshFocusedNode();
}

void TreeCommandHandler::deleteNode()
{
    removeFocused(false);
}

void TreeCommandHandler::deletePermanently()
{
    removeFocused(true);
}

// Asks for table names under the focused template in the mode the core chooses for that template,
// creates the tables and adds the returned rows.
void TreeCommandHandler::batchCreateTables()
{
    const QString id = focusedId();
    if (focusedType() != Template)
        return;
    DbConnection &db = m_window.session().connection();
    const auto lines =
        TSelectCellNodeDlg::getNames(&m_window, TableMaker::nameListMode(db, id), settingIni());
    // Cancelling, or entering only blank lines, stops here; for example {" ", ""} joins to " ",
    // which trims to empty.
    if (!lines || lines->join(QString()).trimmed().isEmpty())
        return;
    ProgressWindow progress(&m_window);
    const TreeEditResult result = TableMaker::createTables(db, id, *lines, &progress);
    if (result.ok())
        addRows(result);
    // This runs whatever the result: if the template now has children, its subtree opens and its
    // first child takes the focus.
    const QStandardItem *node = m_window.tree()->item(id);
    if (node && node->rowCount() > 0) {
        m_window.tree()->setSubtreeExpanded(id, true);
        m_window.tree()->focusNode(node->child(0)->data(DocumentTreeView::IdRole).toString());
    }
}

void TreeCommandHandler::newDirectory()
{
    const QString parent = focusedId();
    // An empty parent id is allowed and creates a top-level directory; otherwise the focused node
    // must be a directory.
    if (!parent.isEmpty() && focusedType() != Directory)
        return;
    const auto name =
        TRenameDlg::getName(&m_window, QStringLiteral("请输入要新增的资料分类名称："), {}, settingIni());
    if (!name)
        return;
    const TreeEditResult result = TreeEditor::newDirectory(m_window.session().connection(), parent, *name);
    // The emptiness check guards the first() below; the first returned row is the new directory.
    if (!result.ok() || result.nodes.isEmpty())
        return;
    addRows(result);
    const QString added = result.nodes.first().id;
    // The parent opens with only the new directory's branch shown.
    if (const QStandardItem *parentItem = m_window.tree()->item(parent))
        m_window.tree()->view()->expand(parentItem->index());
    m_window.tree()->expandAlone(added);
    m_window.tree()->focusNode(added);
}

// Creates an empty template under the focused directory; the core call also receives the path of
// the Back.cll picture.
void TreeCommandHandler::newTemplate()
{
    const QString directory = focusedId();
    if (focusedType() != Directory)
        return;
    const auto name =
        TRenameDlg::getName(&m_window, QStringLiteral("请输入要新增的模板名称："), {}, settingIni());
    if (!name)
        return;
    const TreeEditResult result =
        TreeEditor::newTemplate(m_window.session().connection(), directory, *name,
                                m_window.settings().specialPicturePath(QStringLiteral("Back.cll")));
    if (!result.ok() || result.nodes.isEmpty())
        return;
    addRows(result);
    // The directory is expanded on its own so the new template is visible, and the first returned
    // row takes the focus.
    m_window.tree()->expandAlone(directory);
    m_window.tree()->focusNode(result.nodes.first().id);
}

void TreeCommandHandler::addTemplates()
{
    if (!m_window.writeBackDocument())
        return;
    // A true return from the visibility dialog reloads the whole tree; otherwise only the focused
    // node is refreshed.
    if (TShowHideTemplateDlg::edit(m_window.session().connection(), &m_window))
        m_window.reloadTree();
    else
        m_window.refreshFocusedNode();
}

void TreeCommandHandler::copyNodes()
{
    TreeCopyBuffer &buffer = TreeCopyBuffer::instance();
    // The buffer is cleared first, so copying while a non-template is focused leaves it empty.
    // When a template is focused, all selected ids are stored, not only the focused one.
    buffer.clear();
    if (focusedType() == Template)
        buffer.set(&m_window, m_window.tree()->selectedIds());
}

void TreeCommandHandler::pasteNodes()
{
    TreeCopyBuffer &buffer = TreeCopyBuffer::instance();
    if (buffer.isEmpty())
        return;
    // A paste is refused when the buffer holds another window's nodes; the buffer itself is left
    // unchanged.
    if (!buffer.belongsTo(&m_window)) {
        m_window.prompter().inform(QStringLiteral("复制的模板属于另一个工程，只能粘贴到复制它们的工程中"));
        return;
    }
    const QString target = focusedId();
    if (target.isEmpty())
        return;
    const TreeEditResult result = TreeEditor::paste(m_window.session().connection(), buffer.ids(), target);
    if (!result.ok() || result.nodes.isEmpty())
        return;
    addRows(result);
    // The last returned row takes the focus.
    m_window.tree()->focusNode(result.nodes.last().id);
}

void TreeCommandHandler::moveNode(bool up)
{
    const QString id = focusedId();
    // An empty sibling id means the node is already first (up) or last (down) among its siblings,
    // so nothing moves.
    if (id.isEmpty() || m_window.tree()->siblingId(id, up ? -1 : 1).isEmpty())
        return;
    ProgressWindow progress(&m_window);
    progress.begin(QStringLiteral("正在处理节点..."), 0);
    DbConnection &db = m_window.session().connection();
    const TreeEditResult result = up ? TreeEditor::moveUp(db, id) : TreeEditor::moveDown(db, id);
    progress.end();
    if (!result.ok())
        return;
    // The view swaps the node with the same neighbour the database moved it past, then takes the
    // new order codes from the returned rows.
    m_window.tree()->swapWithSibling(id, up ? -1 : 1);
    for (const NodeRow &row : result.nodes)
        m_window.tree()->setNodeIdxCode(row.id, row.idxCode);
}

void TreeCommandHandler::renameNode()
{
    const QString id = focusedId();
    DocumentTreeView *tree = m_window.tree();
    const QStandardItem *node = tree->item(id);
    // The project's root keeps its name.
    if (!node || (!node->parent() && node->row() == 0))
        return;
    const auto name = TRenameDlg::getName(&m_window, QStringLiteral("重命名"), node->text(), settingIni());
    if (!name)
        return;
    const TreeEditResult result = TreeEditor::rename(m_window.session().connection(), id, *name);
    if (!result.ok())
        return;
    tree->setNodeName(id, *name);
    // When the open document belongs to the renamed node, it is told the new name too.
    if (m_window.document().nodeId() == id)
        m_window.document().nodeRenamed(*name);
}

void TreeCommandHandler::editMemo()
{
    const QString id = focusedId();
    if (id.isEmpty())
        return;
    // The memo dialog runs modally on the focused node.
    TFillCellExplainDlg dialog(m_window.session().connection(), id, &m_window);
    dialog.exec();
}

// focusedId may be empty; it is passed through to setSubtreeExpanded as it is.
void TreeCommandHandler::expandNode(bool expanded)
{
    m_window.tree()->setSubtreeExpanded(focusedId(), expanded);
}

void TreeCommandHandler::toggleTemplateEdit()
{
    // Flips the switch, then updateStates refreshes the check marks and the visibility of the
    // template-mode commands.
    m_window.document().setTemplateToggle(!m_window.document().templateToggle());
    updateStates();
}

void TreeCommandHandler::toggleTemplateMode()
{
    m_window.document().setTemplateMode(!m_window.document().templateMode());
    updateStates();
}

void TreeCommandHandler::editTemplateType()
{
    ProjectSession &session = m_window.session();
    // A false return from the dialog leaves the session and the status text untouched.
    if (!TEdtTemplateDlg::edit(session.connection(), session.templateType(), session.evaluationMethod(),
                               &m_window))
        return;
    // After a change the session rereads its template info, and the window emits status text with
    // the new template type name.
    session.readTemplateInfo();
    emit m_window.statusText(1, QStringLiteral("   当前模板：") + session.templateTypeName());
}

void TreeCommandHandler::editNodeType()
{
    const QString id = focusedId();
    if (id.isEmpty())
        return;
    if (!m_window.writeBackDocument())
        return;
    // The dialog starts from the focused kind, or from Directory when no kind is known.
    const auto kind = TEdtNodeTypeDlg::chooseKind(&m_window, focusedType().value_or(Directory));
    if (!kind)
        return;
    const TreeEditResult result = TreeEditor::changeKind(m_window.session().connection(), id, *kind);
    // HasChildren is tested before ok() so that this case gets its own warning instead of failing
    // silently.
    if (result.status == TreeEditResult::Status::HasChildren) {
        m_window.prompter().warn(QStringLiteral("有子节点不能修改成表格类型"));
        return;
    }
    if (!result.ok())
        return;
    m_window.tree()->setNodeKind(id, *kind);
    m_window.refreshFocusedNode();
    m_window.prompter().inform(QStringLiteral("修改成功"));
}

// Refills the focused table from its template. A Failed result shows the core's error text; any
// other non-ok status returns without a message.
void TreeCommandHandler::refillTable()
{
    const QString id = focusedId();
    if (focusedType() != Table)
        return;
    const TreeEditResult result = TableMaker::refillFromTemplate(m_window.session().connection(), id);
    if (result.status == TreeEditResult::Status::Failed) {
        m_window.prompter().warn(result.error);
        return;
    }
    if (!result.ok())
        return;
    // The shown document is replaced, so what is on screen is not stored over it.
    m_window.refreshFocusedNode();
}

// Directories are not handled, so a double click on one does nothing here.
void TreeCommandHandler::nodeDoubleClicked()
{
    if (focusedType() == Template)
        batchCreateTables();
    else if (focusedType() == Table)
        renameNode();
}

void TreeCommandHandler::loadExcel()
{
    const QString id = focusedId();
    // The core decides whether the focused node can take an import; when it cannot, no dialog
    // opens.
    if (!ExcelBatchImport::canImportInto(m_window.session().connection(), id))
        return;
    TLoadExcelDlg dialog(m_window.session().connection(), id, &m_window);
    dialog.exec();
    if (dialog.importedNodes().isEmpty())
        return;
    // Only nodes the dialog reports as imported are added, each under its own parentId, and the
    // target directory is then expanded.
    for (const NodeRow &row : dialog.importedNodes())
        m_window.tree()->addNode(row, row.parentId);
    if (const QStandardItem *directory = m_window.tree()->item(id))
        m_window.tree()->view()->expand(directory->index());
}

} // namespace tessel

/*
 * Builds a project window from a document tree and a stacked table area with three pages: the
 * placeholder picture, the unreadable-table notice and the editor's grid. A focus change in the
 * tree reaches onFocusChanged, which writes the shown document back through writeBackDocument
 * before showNode picks the page for the next node. m_documentsEnabled is cleared around every
 * tree load or refocus made by the code, so those moves skip this path. Save, save-as, reload and
 * close all write the shown document back first, and closing also clears this window's entries in
 * the shared copy buffer.
 */
#include "gui/store/TZlInfoEditDlg.h"

#include "core/shell/HotkeyFile.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/workbook/Workbook.h"
#include "gui/shell/ShellPictures.h"
#include "gui/store/TreeCommandHandler.h"
#include "gui/store/TreeCopyBuffer.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItem>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessel {

namespace {

// The placeholder of the table area scales its picture with the area.
class PlaceholderLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The picture is fetched again for every new size, after QLabel's own resize handling.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setPixmap(ShellPictures::placeholder(size()));
    }
};

} // namespace

TZlInfoEditDlg::TZlInfoEditDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_prompter(prompter), m_session(settings.tempDir()),
      m_document(m_session)
{
    setObjectName(QStringLiteral("TZlInfoEditDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ShellPictures::nodeIcon(ShellPictures::Node::Project));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new DocumentTreeView(splitter);
    m_tree->setCurrentNodeColor(settings.curNodeColour());
    m_tableArea = new QStackedWidget(splitter);
    m_placeholder = new PlaceholderLabel(m_tableArea);
    m_placeholder->setObjectName(QStringLiteral("imgPlaceholder"));
    m_placeholder->setMinimumSize(200, 200);
    m_tableArea->addWidget(m_placeholder);
    m_unreadable = new QLabel(m_tableArea);
    m_unreadable->setObjectName(QStringLiteral("UnreadableNotice"));
    m_unreadable->setAlignment(Qt::AlignCenter);
    m_unreadable->setWordWrap(true);
    m_tableArea->addWidget(m_unreadable);
    // The editor's grid becomes the third page of the stack, the page showNode selects for a
    // readable table.
    m_editor = new TEditCellDlg(m_document, settings, prompter, m_tableArea, this);
    m_tableArea->addWidget(m_editor->grid());
    splitter->addWidget(m_tree);
    splitter->addWidget(m_tableArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 900});
    column->addWidget(splitter);
    m_treeCommands = new TreeCommandHandler(*this);
    connect(m_editor, &TEditCellDlg::refillRequested, m_treeCommands, &TreeCommandHandler::refillTable);

    connect(&m_session, &ProjectSession::projectPathChanged, this, [this] { updateTitle(); });
    connect(&m_session, &ProjectSession::modifiedChanged, this, [this] { updateTitle(); });
    connect(m_tree, &DocumentTreeView::nodeClicked, this, [this](const QString &name, NodeKind kind) {
        emit statusText(0, QStringLiteral(" 当前位置:  ") + name);
        if (hasDocument(kind))
            emit documentNodeClicked();
    });
    connect(m_tree, &DocumentTreeView::currentNodeChanged, this, &TZlInfoEditDlg::onFocusChanged);
    connect(m_tree, &DocumentTreeView::pageChanged, this, [this](int page) {
        m_session.setTreePage(page);
        TreeCopyBuffer::instance().clearFor(this);
    });
}

TZlInfoEditDlg::~TZlInfoEditDlg()
{
    // The editor lets go of the document's workbook before the document (a member) goes.
    delete m_editor;
    TreeCopyBuffer::instance().clearFor(this);
    m_session.close();
}

void TZlInfoEditDlg::updateTitle()
{
    // The usual mark of unsaved changes in the title.
    setWindowTitle(projectPath() + (isModified() ? QStringLiteral(" *") : QString()));
}

bool TZlInfoEditDlg::open(const QString &path)
{
    if (m_session.open(path, m_prompter) != ProjectSession::OpenStatus::Opened)
        return false;
    TreeCopyBuffer::instance().clear();
    updateTitle();
    m_tree->setConnection(&m_session.connection());
    // Loading the tree moves its focus; with documents disabled, that move neither shows nor
    // writes back a document while the tree is being filled.
    m_documentsEnabled = false;
    m_tree->load(m_session.treePage());
    m_documentsEnabled = true;
    emit statusText(1, QStringLiteral("   当前模板：") + m_session.templateTypeName());
    // hotkey.xml is read from the program directory. Set ZlInfo is applied to the tree commands
    // and set EdtCell to the editor's commands, and both lists are then added as actions of this
    // window so their shortcuts work here.
    HotkeyFile hotkeys(QDir(m_settings.programDir()).filePath(QStringLiteral("hotkey.xml")));
    hotkeys.apply(HotkeyFile::ZlInfo, m_treeCommands->commands());
    hotkeys.apply(HotkeyFile::EdtCell, m_editor->commands());
    addActions(m_treeCommands->commands());
    addActions(m_editor->commands());
    return true;
}

std::optional<NodeKind> TZlInfoEditDlg::focusedNodeKind() const
{
    return m_tree->currentNodeKind();
}

bool TZlInfoEditDlg::isPlaceholderShown() const
{
    return m_tableArea->currentWidget() == m_placeholder;
}

QList<QAction *> TZlInfoEditDlg::commandList(int set) const
{
    return set == HotkeyFile::EdtCell ? m_editor->commands() : m_treeCommands->commands();
}

void TZlInfoEditDlg::onFocusChanged(const QString &id)
{
    // Ignored while documents are disabled, and when the focus lands on the node already shown,
    // for example after the refocus below.
    if (!m_documentsEnabled || id == m_document.nodeId())
        return;
    if (m_document.isBusy() || !writeBackDocument()) {
        // The shown table keeps its edits and stays focused.
        m_documentsEnabled = false;
        m_tree->focusNode(m_document.nodeId());
        m_documentsEnabled = true;
        return;
    }
    showNode(id);
}

bool TZlInfoEditDlg::writeBackDocument()
{
    // NothingShown, Unchanged and Stored leave nothing unstored, so the caller may go on; Failed,
    // and NodeGone without a Yes, return false so the caller keeps the current document.
    switch (m_document.writeBack()) {
    case ProjectDocument::WriteBack::NothingShown:
    case ProjectDocument::WriteBack::Unchanged:
    case ProjectDocument::WriteBack::Stored:
        return true;
    case ProjectDocument::WriteBack::Failed:
        m_prompter.error(
            QStringLiteral("表格“%1”未能写入工程：%2\n修改仍保留在屏幕上，请稍后再试或另存工程。")
                .arg(m_document.nodeName(), m_document.error()));
        return false;
    case ProjectDocument::WriteBack::NodeGone:
        if (m_prompter.ask(QStringLiteral("表格“%1”已被删除，屏幕上的修改无法写入工程。是否放弃这些修改？")
                               .arg(m_document.nodeName()),
                           Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return false;
        // The edits are dropped only after a Yes, so the focus move or save can go on without
        // them.
        m_document.discardEdits();
        return true;
    }
    return false;
}

void TZlInfoEditDlg::showPlaceholder()
{
    m_document.clear();
    m_tableArea->setCurrentWidget(m_placeholder);
}

void TZlInfoEditDlg::showNode(const QString &id)
{
    switch (m_document.show(id)) {
    case ProjectDocument::Show::Shown:
        m_tableArea->setCurrentWidget(m_editor->grid());
        break;
    case ProjectDocument::Show::Unreadable:
        m_unreadable->setText(QStringLiteral("表格格式无法识别\n\n%1\n\n表格“%2”的内容保持原样，不会被覆盖。")
                                  .arg(m_document.decodeError(), m_document.nodeName()));
        m_tableArea->setCurrentWidget(m_unreadable);
        break;
    case ProjectDocument::Show::Nothing:
        m_tableArea->setCurrentWidget(m_placeholder);
        break;
    case ProjectDocument::Show::Refused:
        break;
    }
}

void TZlInfoEditDlg::refreshFocusedNode()
{
    const QString id = m_tree->currentNodeId();
    // The focused node's document was replaced in the store: what is in memory is stale.
    if (id == m_document.nodeId())
        m_document.discardEdits();
    showNode(id);
}

void TZlInfoEditDlg::reloadTree()
{
    // A failed or refused write-back cancels the reload, so the shown edits are not lost.
    if (!writeBackDocument())
        return;
    TreeCopyBuffer::instance().clearFor(this);
    m_documentsEnabled = false;
    m_tree->load(m_tree->page());
    // If the reloaded tree has no current node, the first node is focused while documents are
    // still disabled; showNode then shows whichever node ended up focused.
    if (!m_tree->view()->currentIndex().isValid())
        m_tree->focusFirstNode();
    m_documentsEnabled = true;
    showNode(m_tree->currentNodeId());
}

const DbConnection *TZlInfoEditDlg::navigatorConnection() const
{
    return m_session.isOpen() ? &m_session.connection() : nullptr;
}

void TZlInfoEditDlg::goToNode(const QString &id)
{
    m_tree->goToNode(id);
}

void TZlInfoEditDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes the first-show setup run only once; later show events skip it.
    if (m_shown)
        return;
    m_shown = true;
    updateTitle();
    m_tableArea->setCurrentWidget(m_placeholder);
    emit statusText(1, QStringLiteral("   当前模板：") + m_session.templateTypeName());
    if (!m_tree->view()->currentIndex().isValid())
        m_tree->focusFirstNode();
}

bool TZlInfoEditDlg::save()
{
    // Edits on screen are part of what the user saves; without them the save would be a lie.
    if (!writeBackDocument())
        return false;
    return m_session.save(m_prompter);
}

bool TZlInfoEditDlg::saveAs()
{
    if (!writeBackDocument())
        return false;
    return m_session.saveAs(m_prompter);
}

void TZlInfoEditDlg::closeForExit()
{
    m_forceClose = true;
    // Inside an MDI area the subwindow frame is closed so that it closes together with its child.
    // m_forceClose is set first, so closeEvent accepts even if the user cancels the save question.
    if (auto *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

void TZlInfoEditDlg::closeEvent(QCloseEvent *event)
{
    // A busy document refuses the close, even when m_forceClose is set.
    if (m_document.isBusy()) {
        event->ignore();
        return;
    }
    // The close question gets writeBackDocument as its callback. keep is false when no session is
    // open, so a window with no open session closes and emits closedWithPath with whatever
    // projectPath() returns.
    const bool keep = m_session.isOpen() && m_session.closeQuery(m_prompter, [this] {
        return writeBackDocument();
    }) == ProjectSession::CloseDecision::KeepOpen;
    if (keep && !m_forceClose) {
        event->ignore();
        return;
    }
    const QString path = projectPath();
    m_documentsEnabled = false;
    TreeCopyBuffer::instance().clearFor(this);
    m_session.close();
    emit statusText(0, QString());
    emit statusText(1, QString());
    // A forced close after a KeepOpen answer still closes the window but emits no closedWithPath.
    if (!keep)
        emit closedWithPath(path);
    event->accept();
}

} // namespace tessel

#include "gui/store/TZlInfoEditDlg.h"

#include "core/shell/HotkeyFile.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/tree/DocumentAccess.h"
#include "core/tree/DocumentTreeLoader.h"
#include "core/tree/LocationLabel.h"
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

// Stored colours are Windows COLORREF integers: 0x00BBGGRR.
QColor colourFromStored(int value)
{
    if (value <= 0)
        return QColor(0xdd, 0xeb, 0xf7);
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

bool isDocumentType(int type)
{
    return type == DocumentTreeLoader::Template || type == DocumentTreeLoader::Table;
}

// The placeholder of the table area scales its picture with the area.
class PlaceholderLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setPixmap(ShellPictures::placeholder(size()));
    }
};

} // namespace

TZlInfoEditDlg::TZlInfoEditDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_prompter(prompter), m_session(settings.tempDir()),
      m_document(std::make_unique<NodeDocument>(m_session))
{
    setObjectName(QStringLiteral("TZlInfoEditDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ShellPictures::nodeIcon(ShellPictures::Node::Project));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new DocumentTreeView(splitter);
    m_tree->setCurrentNodeColor(colourFromStored(settings.curNodeColor()));
    m_tableArea = new QStackedWidget(splitter);
    m_placeholder = new PlaceholderLabel(m_tableArea);
    m_placeholder->setObjectName(QStringLiteral("imgPlaceholder"));
    m_placeholder->setMinimumSize(200, 200);
    m_tableArea->addWidget(m_placeholder);
    m_editor = new TEditCellDlg(prompter, m_tableArea, this);
    m_tableArea->addWidget(m_editor->grid());
    splitter->addWidget(m_tree);
    splitter->addWidget(m_tableArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 900});
    column->addWidget(splitter);
    m_treeCommands = new TreeCommandHandler(*this);
    m_editor->attach(m_session, *m_document, settings);
    connect(m_editor, &TEditCellDlg::refillRequested, m_treeCommands, &TreeCommandHandler::refillTable);

    connect(&m_session, &ProjectSession::projectPathChanged, this, &QWidget::setWindowTitle);
    connect(m_tree, &DocumentTreeView::nodeClicked, this, [this](const QString &name, int type) {
        emit statusText(0, QStringLiteral(" 当前位置:  ") + name);
        if (isDocumentType(type))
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
    TreeCopyBuffer::instance().clearFor(this);
    m_document->discard();
    m_session.close();
}

bool TZlInfoEditDlg::open(const QString &path)
{
    if (m_session.open(path, m_prompter) != ProjectSession::OpenStatus::Opened)
        return false;
    TreeCopyBuffer::instance().clear();
    setWindowTitle(path);
    m_tree->setConnection(&m_session.connection());
    m_documentsEnabled = false;
    m_tree->load(m_session.treePage());
    m_documentsEnabled = true;
    emit statusText(1, QStringLiteral("   当前模板：") + m_session.templateTypeName());
    HotkeyFile hotkeys(QDir(m_settings.programDir()).filePath(QStringLiteral("hotkey.xml")));
    hotkeys.apply(HotkeyFile::ZlInfo, m_treeCommands->commands());
    hotkeys.apply(HotkeyFile::EdtCell, m_editor->commands());
    addActions(m_treeCommands->commands());
    addActions(m_editor->commands());
    return true;
}

int TZlInfoEditDlg::focusedNodeType() const
{
    return m_tree->currentNodeType();
}

bool TZlInfoEditDlg::isPlaceholderShown() const
{
    return m_tableArea->currentWidget() == m_placeholder;
}

QList<QAction *> TZlInfoEditDlg::commandList(int set) const
{
    return set == HotkeyFile::EdtCell ? m_editor->commands() : m_treeCommands->commands();
}

void TZlInfoEditDlg::onFocusChanged(const QString &id, int type)
{
    if (!m_documentsEnabled)
        return;
    if (isDocumentType(m_currentType))
        storeShownDocument();
    m_currentId = id;
    m_currentType = id.isEmpty() ? -1 : type;
    showFocusedNode();
}

void TZlInfoEditDlg::storeShownDocument()
{
    if (m_document->isLoaded())
        m_document->writeBack(*m_editor->workbook());
}

void TZlInfoEditDlg::writeBackDocument()
{
    storeShownDocument();
}

void TZlInfoEditDlg::showPlaceholder()
{
    m_editor->setNode({}, 0);
    m_editor->workbook()->clear();
    m_tableArea->setCurrentWidget(m_placeholder);
}

void TZlInfoEditDlg::showFocusedNode()
{
    if (m_currentId.isEmpty() || !isDocumentType(m_currentType)) {
        showPlaceholder();
        return;
    }
    Workbook &workbook = *m_editor->workbook();
    m_tableArea->setCurrentWidget(m_editor->grid());
    m_editor->setNode(m_currentId, m_currentType);
    m_document->load(m_currentId, workbook);
    applyEditability();
    if (m_currentType == DocumentTreeLoader::Table) {
        m_sequenceNumber = DocumentAccess::sequenceNumber(m_session.connection(), m_currentId);
        LocationLabel::apply(workbook, m_tree->row(m_currentId).name, m_session.templateType());
    }
}

void TZlInfoEditDlg::applyEditability()
{
    if (m_currentType != DocumentTreeLoader::Template && m_currentType != DocumentTreeLoader::Table)
        return;
    m_editor->workbook()->setReadOnly(!DocumentAccess::isEditable(m_currentType, m_templateMode, m_templateToggle));
    // "加载工程信息" belongs to template maintenance.
    m_editor->autoLoadAction()->setVisible(m_templateMode && m_currentType == DocumentTreeLoader::Template);
}

void TZlInfoEditDlg::refreshFocusedNode()
{
    m_currentType = m_tree->currentNodeType();
    m_currentId = m_tree->currentNodeId();
    showFocusedNode();
}

void TZlInfoEditDlg::reloadTree()
{
    storeShownDocument();
    TreeCopyBuffer::instance().clearFor(this);
    m_documentsEnabled = false;
    m_tree->load(m_tree->page());
    m_documentsEnabled = true;
    m_currentId.clear();
    m_currentType = -1;
    if (!m_tree->view()->currentIndex().isValid())
        m_tree->focusFirstNode();
    refreshFocusedNode();
}

void TZlInfoEditDlg::setTemplateMode(bool on)
{
    m_templateMode = on;
    m_editor->setTemplateMode(on);
    applyEditability();
}

void TZlInfoEditDlg::setTemplateToggle(bool on)
{
    m_templateToggle = on;
    m_editor->setTemplateToggle(on);
    applyEditability();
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
    if (m_shown)
        return;
    m_shown = true;
    setWindowTitle(projectPath());
    m_tableArea->setCurrentWidget(m_placeholder);
    emit statusText(1, QStringLiteral("   当前模板：") + m_session.templateTypeName());
    if (!m_tree->view()->currentIndex().isValid())
        m_tree->focusFirstNode();
}

bool TZlInfoEditDlg::save()
{
    // Edits on screen are part of what the user saves.
    if (m_document->isLoaded())
        m_document->store(*m_editor->workbook());
    return m_session.save(m_prompter);
}

bool TZlInfoEditDlg::saveAs()
{
    if (m_document->isLoaded())
        m_document->store(*m_editor->workbook());
    return m_session.saveAs(m_prompter);
}

void TZlInfoEditDlg::closeForExit()
{
    m_forceClose = true;
    if (auto *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

void TZlInfoEditDlg::closeEvent(QCloseEvent *event)
{
    // Unstored edits of the shown table count as changes, so the close question is asked.
    if (m_session.isOpen() && m_document->isLoaded() && m_editor->workbook()->isModified())
        m_session.setModified(true);
    const bool keep = m_session.isOpen()
                      && m_session.closeQuery(m_prompter, [this] { storeShownDocument(); })
                             == ProjectSession::CloseDecision::KeepOpen;
    if (keep && !m_forceClose) {
        event->ignore();
        return;
    }
    const QString path = projectPath();
    m_documentsEnabled = false;
    m_document->discard();
    TreeCopyBuffer::instance().clearFor(this);
    m_session.close();
    emit statusText(0, QString());
    emit statusText(1, QString());
    if (!keep)
        emit closedWithPath(path);
    event->accept();
}

} // namespace tessel

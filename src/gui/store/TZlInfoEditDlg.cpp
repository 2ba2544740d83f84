#include "gui/store/TZlInfoEditDlg.h"

#include "core/shell/HotkeyFile.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "gui/shell/ShellPictures.h"
#include "gui/tree/DocumentTreeView.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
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
    : QWidget(parent), m_settings(settings), m_prompter(prompter), m_session(settings.tempDir())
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
    splitter->addWidget(m_tree);
    splitter->addWidget(m_tableArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 900});
    column->addWidget(splitter);

    connect(&m_session, &ProjectSession::projectPathChanged, this, &QWidget::setWindowTitle);
    connect(m_tree, &DocumentTreeView::nodeClicked, this, [this](const QString &name, int type) {
        emit statusText(0, QStringLiteral(" 当前位置:  ") + name);
        if (type == DocumentTreeLoader::Template || type == DocumentTreeLoader::Table)
            emit documentNodeClicked();
    });
    connect(m_tree, &DocumentTreeView::pageChanged, this, [this](int page) { m_session.setTreePage(page); });
}

TZlInfoEditDlg::~TZlInfoEditDlg()
{
    m_session.close();
}

bool TZlInfoEditDlg::open(const QString &path)
{
    if (m_session.open(path, m_prompter) != ProjectSession::OpenStatus::Opened)
        return false;
    setWindowTitle(path);
    m_tree->setConnection(&m_session.connection());
    m_tree->load(m_session.treePage());
    emit statusText(1, QStringLiteral("   当前模板：") + m_session.templateTypeName());
    HotkeyFile(QDir(m_settings.programDir()).filePath(QStringLiteral("hotkey.xml")))
        .apply(HotkeyFile::ZlInfo, m_commands);
    return true;
}

int TZlInfoEditDlg::focusedNodeType() const
{
    return m_tree->currentNodeType();
}

QList<QAction *> TZlInfoEditDlg::commandList(int set) const
{
    return set == HotkeyFile::EdtCell ? m_editorCommands : m_commands;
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
    m_tree->focusFirstNode();
}

bool TZlInfoEditDlg::save()
{
    return m_session.save(m_prompter);
}

bool TZlInfoEditDlg::saveAs()
{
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
    const bool keep =
        m_session.isOpen() && m_session.closeQuery(m_prompter) == ProjectSession::CloseDecision::KeepOpen;
    if (keep && !m_forceClose) {
        event->ignore();
        return;
    }
    const QString path = projectPath();
    m_session.close();
    emit statusText(0, QString());
    emit statusText(1, QString());
    if (!keep)
        emit closedWithPath(path);
    event->accept();
}

} // namespace tessel

/*
 * Wires and carries out the main window's tool, window-arrangement, help and line-width commands.
 * Shortcut editing collects the actions of the chosen set: the main commands directly, the other
 * sets from the active project window. It then saves the edited keys to hotkey.xml in the program
 * folder, and applyMainShortcuts loads that file back onto the main commands. The standards menu
 * is rebuilt from a folder under the program folder, and each entry carries its path in its status
 * tip, which the menu-level handler opens. The search box runs its search when it loses focus
 * after Enter, tracked by m_searchArmed.
 */
#include "gui/frame/ToolCommandHandler.h"
#include "gui/shell/CommandWiring.h"

#include "core/shell/AddressOpener.h"
#include "core/shell/HotkeyFile.h"
#include "core/shell/Prompter.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/shell/TSetActionListShortCutDlg.h"
#include "gui/store/TZlInfoEditDlg.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

namespace tessel {

ToolCommandHandler::ToolCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    MainCommands &c = main.commands();
    c.wire(QStringLiteral("act_MainShortCut"), this, [this] { editShortcuts(HotkeyFile::Main); });
    c.wire(QStringLiteral("act_ZlInfoShortCut"), this, [this] { editShortcuts(HotkeyFile::ZlInfo); });
    c.wire(QStringLiteral("act_EdtCellShortCut"), this, [this] { editShortcuts(HotkeyFile::EdtCell); });
    c.wire(QStringLiteral("actWin_Cascade"), this, [this] { m_main.mdiArea()->cascadeSubWindows(); });
    c.wire(QStringLiteral("actWin_HTile"), this, [this] { tileHorizontally(); });
    c.wire(QStringLiteral("actWin_VTile"), this, [this] { tileVertically(); });
    c.wire(QStringLiteral("actWin_Pre"), this, [this] { m_main.mdiArea()->activatePreviousSubWindow(); });
    c.wire(QStringLiteral("actWin_Next"), this, [this] { m_main.mdiArea()->activateNextSubWindow(); });
    c.wire(QStringLiteral("act_KnowLib"), this, [this] { openKnowledgeBase(); });
    c.wire(QStringLiteral("act_QA"), this, [this] { openQuestions(); });
    c.wire(QStringLiteral("act_Search"), this, [this] { runSearch(); });
    c.wire(QStringLiteral("act_HelpFile"), this, [this] { openHelpFile(); });
    c.wire(QStringLiteral("act_Videoteaching"), this, [this] { openVideo(); });
    // The line-width actions are connected by hand instead of through wire(), so they are marked
    // wired here. Each one passes its data() integer to setLineWidth.
    for (QAction *width : c.lineWidthActions()) {
        CommandWiring::markWired(width);
        connect(width, &QAction::triggered, this, [this, width] { setLineWidth(width->data().toInt()); });
    }
    // One connection on the menu serves every entry, including those that buildStandardsMenu adds
    // later.
    connect(c.standardsMenu(), &QMenu::triggered, this,
            [this](QAction *entry) { openStandard(entry->statusTip()); });
    // Enter arms the search; it runs when the box then loses the focus.
    connect(c.searchBox(), &QLineEdit::returnPressed, this, [this] { m_searchArmed = true; });
    // The filter watches the box for the FocusOut that fires an armed search.
    c.searchBox()->installEventFilter(this);
}

bool ToolCommandHandler::eventFilter(QObject *watched, QEvent *event)
{
    // Only a FocusOut after Enter runs the search. The flag is cleared first, so one Enter gives
    // one search.
    if (watched == m_main.commands().searchBox() && event->type() == QEvent::FocusOut && m_searchArmed) {
        m_searchArmed = false;
        runSearch();
    }
    return QObject::eventFilter(watched, event);
}

QString ToolCommandHandler::hotkeyPath() const
{
    return QDir(m_main.settings().programDir()).filePath(QStringLiteral("hotkey.xml"));
}

QList<QAction *> ToolCommandHandler::commandList(int set) const
{
    // Sets other than Main need an active project window; without one the list is empty.
    if (set == HotkeyFile::Main)
        return m_main.commands().all();
    if (TZlInfoEditDlg *window = m_main.activeProjectWindow())
        return window->commandList(set);
    return {};
}

bool ToolCommandHandler::editShortcuts(int set)
{
    // Sets other than Main return false without a dialog when no project window is active.
    if (set != HotkeyFile::Main && !m_main.activeProjectWindow())
        return false;
    const QList<QAction *> actions = commandList(set);
    TSetActionListShortCutDlg dialog(actions, &m_main);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    HotkeyFile file(hotkeyPath());
    // Only the chosen set is saved, and only after the dialog is accepted. A failed save shows the
    // file's error and returns false.
    if (!file.save(set, actions)) {
        m_main.prompter().error(file.errorString());
        return false;
    }
    return true;
}

void ToolCommandHandler::applyMainShortcuts()
{
    HotkeyFile(hotkeyPath()).apply(HotkeyFile::Main, m_main.commands().all());
}

void ToolCommandHandler::buildStandardsMenu()
{
    QMenu *menu = m_main.commands().standardsMenu();
    // The menu is cleared first so a rebuild does not duplicate entries. Without the folder, the
    // menu stays empty.
    menu->clear();
    const QDir folder(QDir(m_main.settings().programDir()).filePath(QStringLiteral("国家规范")));
    if (!folder.exists())
        return;
    // Hidden entries, system entries and subfolders are all listed, sorted by name.
    const QFileInfoList entries = folder.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        QAction *button = menu->addAction(entry.fileName());
        button->setStatusTip(entry.absoluteFilePath());
        button->setToolTip(entry.absoluteFilePath());
        // The entries have no wire() call, so they are marked wired here; their clicks reach the
        // menu-level connection.
        CommandWiring::markWired(button);
    }
}

void ToolCommandHandler::openStandard(const QString &path)
{
    AddressOpener::openFile(path, m_main.prompter(), QStringLiteral("未找到该规范文件"));
}

void ToolCommandHandler::tileHorizontally()
{
    // One window above the other, each the full width.
    QMdiArea *mdi = m_main.mdiArea();
    const QList<QMdiSubWindow *> windows = mdi->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect area = mdi->viewport()->rect();
    // The height uses integer division. For example, a 600-pixel viewport with 4 windows gives 150
    // each, at y 0, 150, 300 and 450; pixels left over by an uneven split stay empty at the
    // bottom. showNormal comes first so a maximized window accepts the new geometry.
    const int height = area.height() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(0, i * height, area.width(), height);
    }
}

void ToolCommandHandler::tileVertically()
{
    // Side by side, each the full height.
    QMdiArea *mdi = m_main.mdiArea();
    const QList<QMdiSubWindow *> windows = mdi->subWindowList();
    if (windows.isEmpty())
        return;
    const QRect area = mdi->viewport()->rect();
    // The width is split in the same way: 1000 pixels with 3 windows gives 333 each, at x 0, 333
    // and 666, leaving one column empty.
    const int width = area.width() / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(i * width, 0, width, area.height());
    }
}

void ToolCommandHandler::openKnowledgeBase()
{
    AddressOpener::openAddress(m_main.settings().zskUrl(), m_main.prompter());
}

void ToolCommandHandler::openQuestions()
{
    AddressOpener::openAddress(m_main.settings().nwwdUrl(), m_main.prompter());
}

void ToolCommandHandler::runSearch()
{
    // The search address is built from the help URL setting and the box's current text.
    AddressOpener::openAddress(
        AddressOpener::searchAddress(m_main.settings().compHelpUrl(), m_main.commands().searchBox()->text()),
        m_main.prompter());
}

void ToolCommandHandler::openHelpFile()
{
    AddressOpener::openFile(m_main.settings().helpFile(), m_main.prompter(),
                            QStringLiteral("未设置帮助手册（syssetting.xml 的 helpfile）"));
}

void ToolCommandHandler::openVideo()
{
    AddressOpener::openFile(m_main.settings().videoTeaching(), m_main.prompter(),
                            QStringLiteral("未设置视频教程（syssetting.xml 的 videoteaching）"));
}

void ToolCommandHandler::setLineWidth(int width)
{
    // The width is clamped to 1 through 4, so 0 becomes 1 and 7 becomes 4, and is then used as a
    // one-based index into the line-width actions. value() gives null when the list is shorter,
    // and nothing else changes, though m_lineWidth keeps the clamped value.
    m_lineWidth = std::clamp(width, 1, 4);
    const QList<QAction *> widths = m_main.commands().lineWidthActions();
    QAction *chosen = widths.value(m_lineWidth - 1);
    if (!chosen)
        return;
    chosen->setChecked(true);
    // The gallery title changes only if the button's menu has a child menu with that object name.
    if (auto *gallery = m_main.commands().lineWidthButton()->menu()->findChild<QMenu *>(
            QStringLiteral("LineWidthGallery")))
        gallery->setTitle(QStringLiteral("线宽：") + chosen->text());
}

} // namespace tessel

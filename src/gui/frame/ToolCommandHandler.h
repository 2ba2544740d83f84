#pragma once

#include <QObject>

class QAction;

namespace tessel {

class TmainDlg;

/**
 * The main window's tool, window and help commands: the three shortcut editors, the standards
 * menu, the MDI window arrangement, the online addresses (knowledge base, questions, search),
 * the help files and the line-width gallery.
 */
class ToolCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit ToolCommandHandler(TmainDlg &main);

    // The command list of hotkey.xml set 0, 1 or 2 (1 and 2 from the active project window).
    QList<QAction *> commandList(int set) const;
    // Shows the shortcut editor over that list; writes the set when confirmed.
    bool editShortcuts(int set);
    // Applies hotkey.xml set 0 to the main window's commands.
    void applyMainShortcuts();

    // Rebuilds "国家规范" from the folder of that name in the program directory.
    void buildStandardsMenu();
    void openStandard(const QString &path);

    void tileHorizontally();
    void tileVertically();

    void openKnowledgeBase();
    void openQuestions();
    // Runs the search for the text in the search box.
    void runSearch();
    void openHelpFile();
    void openVideo();

    int lineWidth() const { return m_lineWidth; }
    void setLineWidth(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString hotkeyPath() const;

    TmainDlg &m_main;
    int m_lineWidth = 1;
    bool m_searchArmed = false;
};

} // namespace tessel

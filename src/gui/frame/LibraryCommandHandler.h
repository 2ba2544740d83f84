#pragma once

#include <QObject>

namespace tessel {

class TmainDlg;

/**
 * The main window's library commands. "工程信息", "通用信息", "系统信息", "相关条文" and
 * "专家评语" bind the current cell of the active project window when it shows a template or
 * table, and otherwise open the library's dialog for maintenance. The file command "工程信息"
 * edits the active project's values and fills them into the shown table.
 */
class LibraryCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit LibraryCommandHandler(TmainDlg &main);

    void libraryCommand(int kind);
    void editProjectValues();

private:
    TmainDlg &m_main;
};

} // namespace tessel

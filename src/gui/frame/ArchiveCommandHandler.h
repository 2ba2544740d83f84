#pragma once

#include <QObject>

namespace tessel {

class TArchiveDlg;
class TmainDlg;

/**
 * "组卷归档" of the main window: stores the table on screen (the volumes are printed from the
 * project as stored), then opens the archive window on the active project, its plan measured.
 */
class ArchiveCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit ArchiveCommandHandler(TmainDlg &main);

    void showArchive();

signals:
    // Before the window runs (tests answer its folder question).
    void archiveDialogOpened(tessel::TArchiveDlg *dialog);

private:
    TmainDlg &m_main;
};

} // namespace tessel

#pragma once

#include <QObject>

namespace tessel {

class TmainDlg;

/**
 * The main window's "技术交底": unpacks the library's archive when its folder is missing (in a
 * child process under the progress window), then opens the library window.
 */
class TechDocsCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit TechDocsCommandHandler(TmainDlg &main);

    void openLibrary();

private:
    TmainDlg &m_main;
};

} // namespace tessel

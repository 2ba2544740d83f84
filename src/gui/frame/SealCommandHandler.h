#pragma once

#include <QObject>

namespace tessel {

class TmainDlg;

/** The main window's seal commands: the seal designer and the seal manager. */
class SealCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit SealCommandHandler(TmainDlg &main);

    void openDesigner();
    // True when the manager was closed with "确定".
    bool openManager();

private:
    TmainDlg &m_main;
};

} // namespace tessel

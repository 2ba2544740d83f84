#pragma once

#include "gui/records/TDiaryDlg.h"

#include <QObject>
#include <QPointer>

namespace tessel {

class TBarometerDlg;
class TmainDlg;

/**
 * The site records of the main window: "施工日志" shows the one diary window (made on first use,
 * kept until exit, nothing when it is showing) wired to the active project window for its edit
 * records and "go to node"; "晴雨表" runs the weather window modally.
 */
class RecordsCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit RecordsCommandHandler(TmainDlg &main);

    // Null until first shown.
    TDiaryDlg *diary() const { return m_diary; }
    void showDiary();
    void showBarometer();

signals:
    // The weather window was made and is about to run (tests reach it here).
    void barometerOpened(tessel::TBarometerDlg *window);

private:
    TmainDlg &m_main;
    QPointer<TDiaryDlg> m_diary;
};

} // namespace tessel

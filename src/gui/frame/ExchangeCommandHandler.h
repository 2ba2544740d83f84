#pragma once

#include "gui/exchange/TPrintTableDlg.h"

#include <QObject>
#include <QPointer>

namespace tessel {

class TmainDlg;

/**
 * Output of the main window: "批量打印" shows the one batch-print window (made on first use, kept
 * until exit, nothing when it is showing) wired to the active project window for its session and
 * "go to node". Export is a command of each project window's tree (TreeCommandHandler).
 */
class ExchangeCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit ExchangeCommandHandler(TmainDlg &main);

    // Null until first shown.
    TPrintTableDlg *batchPrint() const { return m_batchPrint; }
    void showBatchPrint();

private:
    TmainDlg &m_main;
    QPointer<TPrintTableDlg> m_batchPrint;
};

} // namespace tessel

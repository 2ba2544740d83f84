/*
 * Creates the batch-print window on the first "批量打印" and reuses it afterwards. Its session
 * provider stores the active window's table and hands over that project's session, and go-to-node
 * requests go to whichever project window is active when they arrive.
 */
#include "gui/frame/ExchangeCommandHandler.h"

#include "gui/exchange/TPrintTableDlg.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"

#include <QApplication>

namespace tessel {

ExchangeCommandHandler::ExchangeCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    main.commands().wire(QStringLiteral("actFile_BatchPrint"), this, [this] { showBatchPrint(); });
}

void ExchangeCommandHandler::showBatchPrint()
{
    // A window already visible is left as it is, without being raised.
    if (m_batchPrint && m_batchPrint->isVisible())
        return;
    if (!m_batchPrint) {
        m_batchPrint = new TPrintTableDlg(m_main.prompter(), &m_main);
        // The active window is looked up at every call, not when the provider is created.
        m_batchPrint->setSessionProvider([this]() -> ProjectSession * {
            TZlInfoEditDlg *window = m_main.activeProjectWindow();
            // The table on screen is printed as the user sees it: its edits are stored first.
            if (!window || !window->writeBackDocument())
                return nullptr;
            return &window->session();
        });
        connect(m_batchPrint, &TPrintTableDlg::goToNodeRequested, this, [this](const QString &id) {
            if (TZlInfoEditDlg *window = m_main.activeProjectWindow())
                window->goToNode(id);
        });
    }
    m_batchPrint->show();
    m_batchPrint->raise();
    QApplication::processEvents();
}

} // namespace tessel

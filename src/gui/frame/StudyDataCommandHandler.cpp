#include "gui/frame/StudyDataCommandHandler.h"

#include "core/table/ProjectDocument.h"
#include "gui/evaluation/TStudyDataDlg.h"
#include "gui/frame/GenerationCommandHandler.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tessel {

StudyDataCommandHandler::StudyDataCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    setObjectName(QStringLiteral("StudyDataCommandHandler"));
    main.commands().wire(QStringLiteral("actProject_AutoData"), this, [this] { open(); });
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &StudyDataCommandHandler::windowActivated);
}

TStudyDataDlg *StudyDataCommandHandler::open()
{
    TZlInfoEditDlg *window = m_main.activeProjectWindow();
    if (!window || !window->editor())
        return nullptr;
    const ProjectDocument &document = window->document();
    if (!document.isShown() || (document.kind() != NodeKind::Template && document.kind() != NodeKind::Table))
        return nullptr;
    if (!m_dialog) {
        m_dialog = new TStudyDataDlg(m_main.settings(), m_main.prompter(), &m_main);
        // The window's two run buttons are the ribbon's commands on the same shown table.
        GenerationCommandHandler &generation = m_main.generationHandler();
        connect(m_dialog, &TStudyDataDlg::generateRequested, &generation, &GenerationCommandHandler::generate);
        connect(m_dialog, &TStudyDataDlg::evaluateRequested, &generation, &GenerationCommandHandler::evaluate);
    }
    m_dialog->showFor(window->editor());
    return m_dialog;
}

void StudyDataCommandHandler::windowActivated(QMdiSubWindow *frame)
{
    if (!m_dialog)
        return;
    auto *window = frame ? qobject_cast<TZlInfoEditDlg *>(frame->widget()) : nullptr;
    // The frame losing focus to the tool window activates nothing; only a change of project
    // window (or the last one closing) changes what the window shows.
    if (window && m_dialog->editor() != window->editor())
        m_dialog->setEditor(window->editor());
}

} // namespace tessel

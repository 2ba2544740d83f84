/*
 * Serves the diary and weather commands. The diary window is created once with the program,
 * template and user paths. It gets callbacks that look up the active project window each time they
 * run, and a QPointer keeps it; later calls only show and raise it. The weather window is built
 * from settings on every call and runs modally.
 */
#include "gui/frame/RecordsCommandHandler.h"

#include "core/records/DiaryEntry.h"
#include "core/records/YearTable.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/records/TBarometerDlg.h"
#include "gui/records/TDiaryDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/table/TRenameDlg.h"

namespace tessel {

RecordsCommandHandler::RecordsCommandHandler(TmainDlg &main) : QObject(&main), m_main(main)
{
    main.commands().wire(QStringLiteral("act_SGDiary"), this, [this] { showDiary(); });
    main.commands().wire(QStringLiteral("act_Barometer"), this, [this] { showBarometer(); });
}

void RecordsCommandHandler::showDiary()
{
    // A diary that is already visible is left as it is and not raised.
    if (m_diary && m_diary->isVisible())
        return;
    if (!m_diary) {
        const TSysSettingConfig &settings = m_main.settings();
        m_diary =
            new TDiaryDlg(settings.programDir(), settings.specialPicturePath(DiaryEntry::TemplateFileName),
                          settings.userDir(), m_main.prompter(), &m_main);
        // Evaluated on each request, so the diary uses whichever project window is active at that
        // moment; returns null when there is none.
        m_diary->setConnectionProvider([this]() -> const DbConnection * {
            TZlInfoEditDlg *window = m_main.activeProjectWindow();
            return window ? window->navigatorConnection() : nullptr;
        });
        m_diary->setNameAsker([this](QWidget *parent, const QString &prompt, const QString &current) {
            return TRenameDlg::getName(parent, prompt, current, m_main.settingIniPath());
        });
        // A node jump goes to the window active at that moment and is dropped when none is.
        connect(m_diary, &TDiaryDlg::goToNodeRequested, this, [this](const QString &id) {
            if (TZlInfoEditDlg *window = m_main.activeProjectWindow())
                window->goToNode(id);
        });
    }
    m_diary->show();
    m_diary->raise();
}

void RecordsCommandHandler::showBarometer()
{
    const TSysSettingConfig &settings = m_main.settings();
    TBarometerDlg::Settings options;
    options.programDir = settings.programDir();
    options.templatePath = settings.specialPicturePath(YearTable::TemplateFileName);
    options.userDir = settings.userDir();
    options.defaultCity = settings.defaultCity();
    options.locationUrl = settings.locationUrl();
    options.sources = {settings.qybUrl(), settings.netWeatherPath()};
    TBarometerDlg window(options, m_main.prompter(), &m_main);
    // Emitted before exec() so that listeners can reach the window while it runs.
    emit barometerOpened(&window);
    window.exec();
}

} // namespace tessel

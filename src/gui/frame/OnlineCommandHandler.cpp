/*
 * Runs the update check and the about box for the main window. A check first records whether it is
 * loud, then starts UpdateCheck with the configured address and the current version. When an
 * answer arrives, the notice window is shown if the check was loud or the version is newer. Both a
 * finished answer and a failure end in checkDone. The notice window has no Qt parent, is created
 * on first use and is deleted in the destructor.
 */
#include "gui/frame/OnlineCommandHandler.h"

#include "core/services/ServiceHotline.h"
#include "core/services/UpdateCheck.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/services/TAboutDlg.h"
#include "gui/services/TUpdateSoftVerDlg.h"

#include <QDir>

namespace tessel {

OnlineCommandHandler::OnlineCommandHandler(TmainDlg &main)
    : QObject(&main), m_main(main), m_check(new UpdateCheck(this))
{
    main.commands().wire(QStringLiteral("act_UpdateSoft"), this, [this] { checkForUpdates(true); });
    main.commands().wire(QStringLiteral("act_About"), this, [this] { showAbout(); });
    connect(m_check, &UpdateCheck::finished, this, &OnlineCommandHandler::onAnswer);
    connect(m_check, &UpdateCheck::failed, this, &OnlineCommandHandler::checkDone);
}

OnlineCommandHandler::~OnlineCommandHandler()
{
    // The notice has no Qt parent, so nothing else deletes it.
    delete m_notice;
}

bool OnlineCommandHandler::checkForUpdates(bool loud)
{
    // Stored before starting because onAnswer reads it when the answer arrives; a later call
    // overwrites it.
    m_loud = loud;
    return m_check->start(m_main.settings().updateVerUrl(), m_main.settings().appVersion());
}

void OnlineCommandHandler::onAnswer(const UpdateNotice::Answer &answer)
{
    if (m_loud || answer.isNewer())
        showNotice(answer.versionText, answer.message);
    emit checkDone();
}

void OnlineCommandHandler::showNotice(const QString &versionText, const QString &message)
{
    // A top-level window of its own, so it stays where it is put whatever the frame does.
    if (!m_notice)
        m_notice = new TUpdateSoftVerDlg(m_main.prompter());
    m_notice->showNotice(versionText, message);
}

void OnlineCommandHandler::showAbout()
{
    const QStringList phones = ServiceHotline::numbers(
        QDir(m_main.settings().programDir()).filePath(QStringLiteral("ParamSet.ini")));
    const TSysSettingConfig &settings = m_main.settings();
    TAboutDlg dialog(settings.appName(), settings.appVersion(), settings.webSite(), phones, &m_main);
    dialog.exec();
}

} // namespace tessel

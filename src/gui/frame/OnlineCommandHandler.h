#pragma once

#include "core/services/UpdateNotice.h"

#include <QObject>
#include <QPointer>

namespace tessel {

class TAboutDlg;
class TmainDlg;
class TUpdateSoftVerDlg;
class UpdateCheck;

/**
 * The update check (quiet at start-up, loud from "在线升级") with its notice window, and the
 * about box. A quiet check shows the notice only for a newer version; failures say nothing.
 */
class OnlineCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit OnlineCommandHandler(TmainDlg &main);
    ~OnlineCommandHandler() override;

    // False when no address is configured.
    bool checkForUpdates(bool loud);
    UpdateCheck &updateCheck() const { return *m_check; }
    // Null until the first notice.
    TUpdateSoftVerDlg *notice() const { return m_notice; }
    void showNotice(const QString &versionText, const QString &message);
    void showAbout();

signals:
    // The check ended (shown or not); for whoever waits on it.
    void checkDone();

private:
    void onAnswer(const UpdateNotice::Answer &answer);

    TmainDlg &m_main;
    UpdateCheck *m_check = nullptr;
    TUpdateSoftVerDlg *m_notice = nullptr;
    bool m_loud = false;
};

} // namespace tessel

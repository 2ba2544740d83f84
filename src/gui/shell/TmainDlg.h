#pragma once

#include "core/shell/TSysSettingConfig.h"

#include <QMainWindow>

class QMdiArea;

namespace tessel {

/**
 * The main window: an MDI frame whose children are the open projects. It owns the settings
 * object and nothing of any project.
 */
class TmainDlg : public QMainWindow
{
    Q_OBJECT
public:
    TmainDlg(const QString &programDir, const QString &commandLineProject, QWidget *parent = nullptr);

    const TSysSettingConfig &settings() const { return m_settings; }
    QMdiArea *mdiArea() const { return m_mdi; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startRoutine();

    TSysSettingConfig m_settings;
    QString m_commandLineProject;
    QMdiArea *m_mdi = nullptr;
    bool m_started = false;
};

} // namespace tessel

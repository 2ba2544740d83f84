#pragma once

#include "gui/ModalWatchdog.h"
#include "support/ProjectBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QModelIndex;
class QStandardItemModel;

namespace tessel {
class TmainDlg;
}

namespace tessel::test {

/**
 * A main window over a throw-away program directory, with scripted answers to its questions,
 * its own local endpoint and data folder, and a watchdog for modal dialogs.
 */
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Writes the settings files; call before start(). An empty Setting.ini text leaves the file out.
    void writeSettings(const QString &updateUrl = {}, const QByteArray &settingIni = defaultSettingIni());
    static QByteArray defaultSettingIni();
    // Builds the main window (and shows it, which runs the start routine).
    TmainDlg &start(const QString &commandLineProject = {});
    // A project file with a small tree in the program directory's user folder.
    QString makeProject(const QString &name);
    // The texts of every item below parent, depth first.
    static QStringList namesBelow(const QStandardItemModel *model, const QModelIndex &parent);
    static QStringList namesBelow(const QStandardItemModel *model);
    // Lets deferred deletions and queued events run.
    static void settle();
    // Runs the event loop until it has waited (so idle-time work runs).
    static void idle(int milliseconds = 30);

    TempProgramDir dir;
    ScriptedPrompter prompter;
    ModalWatchdog watchdog;
    std::unique_ptr<TmainDlg> main;
    QString endpointName;

private:
    QByteArray m_oldDataHome;
};

} // namespace tessel::test

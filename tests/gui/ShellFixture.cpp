/*
 * Runs each GUI test against a main window built over a throw-away program directory, with its own
 * endpoint name and with XDG_DATA_HOME pointed inside that directory. The constructor sets up that
 * environment and the destructor undoes it, in that order: destroy the window, flush deferred
 * deletions, then restore the variable. writeSettings lays down the settings files, and start
 * falls back to the defaults when syssetting.xml is missing, then builds, names, shows and settles
 * the window. The remaining helpers build a small project, flatten a model's texts, and pump the
 * event loop.
 */
#include "gui/ShellFixture.h"

#include "gui/frame/TmainDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace tessel::test {

// A fresh UUID on each construction gives every fixture instance its own endpoint name; Id128
// renders it as 32 hex digits without braces or hyphens.
ShellFixture::ShellFixture()
    : endpointName(u"tessel-test-"_s + QUuid::createUuid().toString(QUuid::Id128)),
      m_oldDataHome(qgetenv("XDG_DATA_HOME"))
{
    // The start routine writes the desktop association; keep it out of the user's folders.
    qputenv("XDG_DATA_HOME", dir.filePath(u"xdg"_s).toUtf8());
}

ShellFixture::~ShellFixture()
{
    // The window goes first and its deferred deletions are flushed while XDG_DATA_HOME still
    // points into the temporary directory, so nothing it does on teardown reaches the user's
    // folders.
    main.reset();
    settle();
    // A null value means the variable was unset before construction, so it is removed again rather
    // than set to an empty string.
    if (m_oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_oldDataHome);
}

QByteArray ShellFixture::defaultSettingIni()
{
    // Five history slots with no entries listed, and a backproject time of 300000.
    return "[HistoryProjectCount]\nCount=5\n[HistoryProject]\n[backproject]\ntime=300000\n";
}

void ShellFixture::writeSettings(const QString &updateUrl, const QByteArray &settingIni)
{
    dir.write(u"syssetting.xml"_s, (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting>"
                                    "<appinfo name=\"Tessel\" version=\"1.2.0\" curnodecolor=\"16247773\"/>"
                                    "<userdir name=\"用户工程\"/><templatedir name=\"模板\"/>"
                                    "<UpdateVerURL name=\""_s +
                                    updateUrl + u"\"/></syssetting>\n"_s)
                                       .toUtf8());
    // Passing an empty text lets a test run the start routine with no Setting.ini at all.
    if (!settingIni.isEmpty())
        dir.write(u"Setting.ini"_s, settingIni);
    // The user folder named in syssetting.xml is created so the program finds it on start.
    QDir().mkpath(dir.filePath(u"用户工程"_s));
}

TmainDlg &ShellFixture::start(const QString &commandLineProject)
{
    // Defaults are written only when the file is missing, so settings a test wrote earlier survive
    // this call and a second start().
    if (!QFile::exists(dir.filePath(u"syssetting.xml"_s)))
        writeSettings();
    main = std::make_unique<TmainDlg>(dir.path(), commandLineProject, &prompter);
    // Set before show(), because showing runs the start routine.
    main->setEndpointName(endpointName);
    main->show();
    settle();
    return *main;
}

QString ShellFixture::makeProject(const QString &name)
{
    QDir().mkpath(dir.filePath(u"用户工程"_s));
    const QString path = dir.filePath(u"用户工程/"_s + name);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value; the path is returned even if the build failed. Each code extends its parent's code
    // by three digits.
    EXPECT_TRUE(ProjectBuilder::build(path, {{u"001"_s, u"样板工程"_s, 0},
                                             {u"001001"_s, u"地基与基础"_s, 0},
                                             {u"001001001"_s, u"土方开挖检验批"_s, 1},
                                             {u"001001001001"_s, u"土方开挖检验批 1"_s, 2},
                                             {u"001002"_s, u"主体结构"_s, 0}}));
    return path;
}

QStringList ShellFixture::namesBelow(const QStandardItemModel *model, const QModelIndex &parent)
{
    QStringList names;
    // Pre-order recursion: an item A with child B, followed by a sibling C, yields A, B, C.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        names << index.data().toString();
        names += namesBelow(model, index);
    }
    return names;
}

QStringList ShellFixture::namesBelow(const QStandardItemModel *model)
{
    return namesBelow(model, QModelIndex());
}

void ShellFixture::settle()
{
    // Flushing both before and after the wait also removes objects scheduled for deletion during
    // the wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tessel::test

namespace tessel::test {

void ShellFixture::idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tessel::test

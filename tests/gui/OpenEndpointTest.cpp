// Files handed over by another process through the local endpoint.
#include "gui/ShellFixture.h"

#include "core/shell/OpenRequestServer.h"
#include "gui/frame/TmainDlg.h"
#include "gui/store/TZlInfoEditDlg.h"

#include <QSignalSpy>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Adds one helper to the shell fixture: a path is pushed through the running main window's
// endpoint and the test waits until the window has received it.
class OpenEndpointTest : public ShellFixture
{
protected:
    // The helper returns only after the main window has seen the request and the event loop has
    // settled, so the checks that follow can read the prompter and the window list directly.
    void sendAndWait(const QString &path)
    {
        // The spy is made before send() so that a request handled at once is still counted; if the
        // spy were made after, wait() could time out on a signal that was already emitted.
        QSignalSpy received(main->endpoint(), &OpenRequestServer::openRequested);
        ASSERT_TRUE(OpenRequestServer::send(path, endpointName));
        ASSERT_TRUE(received.wait(3000));
        settle();
    }
};

// An upper-case ZLPK extension still counts as a project: the path is reported once and exactly
// one project window opens on it.
TEST_F(OpenEndpointTest, AProjectPathIsShownAndOpened)
{
    const QString path = makeProject(u"远程.ZLPK"_s);
    TmainDlg &w = start();
    sendAndWait(path);
    EXPECT_EQ(prompter.informed(), QStringList({path}));
    ASSERT_EQ(w.projectWindows().size(), 1);
    EXPECT_EQ(w.projectWindows().constFirst()->projectPath(), path);
}

// A file that is not a project is only reported, and no window is opened for it.
TEST_F(OpenEndpointTest, AnotherFileIsOnlyShown)
{
    const QString path = dir.write(u"说明.txt"_s, "text");
    TmainDlg &w = start();
    sendAndWait(path);
    EXPECT_EQ(prompter.informed(), QStringList({path}));
    EXPECT_TRUE(w.projectWindows().isEmpty());
}

// isAcceptablePath rejects an empty path, a path with a line break and a 5000-character path.
// send() fails on a rejected path even with a server listening. It also fails on a name that no
// server listens on.
TEST_F(OpenEndpointTest, OnlyPlainPathsAreAccepted)
{
    EXPECT_TRUE(OpenRequestServer::isAcceptablePath(u"/home/甲/工程 1.zlpk"_s));
    EXPECT_FALSE(OpenRequestServer::isAcceptablePath(QString()));
    EXPECT_FALSE(OpenRequestServer::isAcceptablePath(u"a.zlpk\nrm -rf"_s));
    EXPECT_FALSE(OpenRequestServer::isAcceptablePath(QString(5000, u'a')));
    start();
    EXPECT_FALSE(OpenRequestServer::send(u"a\nb.zlpk"_s, endpointName));
    EXPECT_FALSE(OpenRequestServer::send(u"/x.zlpk"_s, endpointName + u"-nobody"_s));
}

} // namespace

// The update check against a local HTTP server, the update notice and the about box.
#include "gui/ShellFixture.h"

#include "core/services/UpdateCheck.h"
#include "gui/frame/OnlineCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/services/TAboutDlg.h"
#include "gui/services/TUpdateSoftVerDlg.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Answers every request with the same body; counts the requests.
class TinyHttpServer : public QTcpServer
{
public:
    // Listens on a free localhost port. Each socket is answered once a received chunk contains the
    // blank line that ends the headers: it gets a fixed 200 reply carrying the body and is then
    // disconnected. Sockets delete themselves on disconnect.
    explicit TinyHttpServer(QByteArray body) : m_body(std::move(body))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Counts only the requests answered, which lets startAgainst demand exactly
                    // one.
                    ++requests;
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                        QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Built from the port actually bound, since listen() picks it.
    QString url() const { return u"http://127.0.0.1:%1/ver.txt"_s.arg(serverPort()); }
    int requests = 0;

private:
    QByteArray m_body;
};

class OnlineServicesTest : public ShellFixture
{
protected:
    // Starts the main window against a server with that answer and waits for the quiet check.
    OnlineCommandHandler &startAgainst(TinyHttpServer &server)
    {
        // The settings point the update check at this server before the window is created.
        writeSettings(server.url());
        main = std::make_unique<TmainDlg>(dir.path(), QString(), &prompter);
        main->setEndpointName(endpointName);
        // The spy is attached before show(), so the check that showing starts cannot finish
        // unobserved.
        QSignalSpy done(&main->onlineHandler(), &OnlineCommandHandler::checkDone);
        main->show();
        EXPECT_TRUE(done.wait(5000));
        EXPECT_EQ(server.requests, 1);
        return main->onlineHandler();
    }
};

TEST_F(OnlineServicesTest, QuietCheckShowsANewerVersion)
{
    // The reply names a newer version, so the quiet check shows the notice without any prompter
    // message.
    TinyHttpServer server(u"1.3.0│x修复了打印问题│#http://d.example/tessel-1.3.0.tar.gz"_s.toUtf8());
    OnlineCommandHandler &online = startAgainst(server);
    TUpdateSoftVerDlg *notice = online.notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->versionLabel(), u"版本号：1.3.0"_s);
    EXPECT_EQ(notice->notesText(), u"修复了打印问题#"_s);
    EXPECT_EQ(notice->downloadAddress(), u"http://d.example/tessel-1.3.0.tar.gz"_s);
    EXPECT_TRUE(notice->downloadButton()->isEnabled());
    // The notice stays on top without taking focus from the user's work.
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(prompter.all().isEmpty());

    // Closing hides the one notice; the next one reuses it with the new content.
    QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    // With no download address, the reused notice disables its download button.
    online.showNotice(u"1.4.0"_s, u"x"_s);
    EXPECT_EQ(online.notice(), notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->versionLabel(), u"版本号：1.4.0"_s);
    EXPECT_FALSE(notice->downloadButton()->isEnabled());
}

TEST_F(OnlineServicesTest, QuietCheckIgnoresTheSameVersionButTheCommandShowsIt)
{
    // The same version as the running program: the quiet check shows nothing, but the explicit
    // command below shows the notice anyway.
    TinyHttpServer server(u"1.2.0│x当前已是最新版本"_s.toUtf8());
    OnlineCommandHandler &online = startAgainst(server);
    EXPECT_EQ(online.notice(), nullptr);

    QSignalSpy done(&online, &OnlineCommandHandler::checkDone);
    main->updateCommandStates();
    main->action(u"act_UpdateSoft"_s)->trigger();
    ASSERT_TRUE(done.wait(5000));
    ASSERT_NE(online.notice(), nullptr);
    EXPECT_EQ(online.notice()->versionLabel(), u"版本号：1.2.0"_s);
}

TEST_F(OnlineServicesTest, BrokenAnswersAreIgnored)
{
    // Both an HTML error page and an empty body must produce no notice and no message.
    for (const QByteArray &body : {QByteArray("<html><body>502 Bad Gateway</body></html>"), QByteArray()}) {
        SCOPED_TRACE(body.toStdString());
        TinyHttpServer server(body);
        OnlineCommandHandler &online = startAgainst(server);
        QSignalSpy done(&online, &OnlineCommandHandler::checkDone);
        online.checkForUpdates(true);
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(online.notice(), nullptr);
        EXPECT_TRUE(prompter.all().isEmpty());
        // Destroying the window lets the next iteration start a fresh window, whose check must
        // again make exactly one request.
        main.reset();
    }
}

TEST_F(OnlineServicesTest, AnswersBeyondTheSizeLimitAreDropped)
{
    // The body far exceeds the 1024-byte limit, so the check emits failed and never finished.
    TinyHttpServer server(u"9.9.9│x"_s.toUtf8() + QByteArray(4096, 'a'));
    UpdateCheck check;
    check.setMaxBytes(1024);
    QSignalSpy failed(&check, &UpdateCheck::failed);
    QSignalSpy finished(&check, &UpdateCheck::finished);
    ASSERT_TRUE(check.start(server.url(), u"1.0"_s));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(finished.count(), 0);
    // An empty URL is refused at start.
    EXPECT_FALSE(check.start(QString(), u"1.0"_s));
}

TEST_F(OnlineServicesTest, AboutBoxShowsVersionAndHotline)
{
    // The hotline text joins the listed numbers, each followed by a space.
    dir.write(u"ParamSet.ini"_s, "[PhoneList]\ncount=2\nNum1=400-100-2000\nNum2=010-12345678\n");
    TmainDlg &w = start();
    watchdog.expect([](QWidget *dialog) {
        auto *about = qobject_cast<TAboutDlg *>(dialog);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), u"关于"_s);
        EXPECT_EQ(about->versionText(), u"版本号：1.2.0"_s);
        EXPECT_EQ(about->hotlineText(), u"全国统一服务热线：400-100-2000 010-12345678 "_s);
        about->accept();
    });
    w.updateCommandStates();
    w.action(u"act_About"_s)->trigger();
    // No handler is left pending, so the about box appeared as a modal window and was accepted.
    EXPECT_EQ(watchdog.pending(), 0);

    // Nothing made up: without numbers or an address the about box shows neither.
    TAboutDlg bare(u"Tessel 工程质量资料"_s, u"1.0"_s, QString(), {});
    EXPECT_EQ(bare.headerTitle(), u"Tessel 工程质量资料"_s);
    // The box is never shown, so isVisibleTo tells whether a label would appear. With no address
    // and no numbers, both labels stay hidden.
    EXPECT_FALSE(bare.linkLabel()->isVisibleTo(&bare));
    EXPECT_FALSE(bare.hotlineLabel()->isVisibleTo(&bare));
}

} // namespace

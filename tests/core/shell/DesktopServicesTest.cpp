// The desktop services of the shell: search addresses, the file association, running programs.
#include "core/shell/AddressOpener.h"
#include "core/shell/FileAssociation.h"
#include "core/shell/ProcessRunner.h"
#include "support/QtPrinters.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Search text is encoded as UTF-8 and then percent-encoded before being appended to the prefix.
// Spaces become %20 and "&" becomes %26, so the text cannot break the query. A null text yields
// the bare prefix.
TEST(DesktopServicesTest, SearchTextIsUtf8AndPercentEncoded)
{
    const struct
    {
        QString text;
        QString address;
    } cases[] = {
        {u"混凝土"_s, u"http://s.example/?q=%E6%B7%B7%E5%87%9D%E5%9C%9F"_s},
        {u"C30 & 强度"_s, u"http://s.example/?q=C30%20%26%20%E5%BC%BA%E5%BA%A6"_s},
        {QString(), u"http://s.example/?q="_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AddressOpener::searchAddress(u"http://s.example/?q="_s, c.text), c.address);
    }
}

TEST(DesktopServicesTest, AssociationWritesMimeTypeAndDesktopEntryIntoTheDataHome)
{
    // XDG_DATA_HOME is pointed into a temporary directory so the association is written there. The
    // old value, or its absence, is restored before any assertion can return early.
    TempProgramDir dir;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(u"data"_s).toUtf8());
    const FileAssociation::Result result =
        FileAssociation::associate(u"打开Wendle资料软件"_s, 2, u" zlpk "_s, u"/opt/my \"tessel\"/tessel"_s);
    old.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", old);

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.mimeFile.startsWith(dir.filePath(u"data/mime/packages/"_s)));
    QFile mime(result.mimeFile);
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString mimeText = QString::fromUtf8(mime.readAll());
    // The extension arrives padded with spaces and is trimmed. The expected comment is the caption
    // without its first two characters.
    EXPECT_TRUE(mimeText.contains(u"type=\"application/x-zlpk\""_s));
    EXPECT_TRUE(mimeText.contains(u"<comment>Wendle资料软件</comment>"_s));
    EXPECT_TRUE(mimeText.contains(u"pattern=\"*.zlpk\""_s));

    QFile desktop(result.desktopFile);
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString desktopText = QString::fromUtf8(desktop.readAll());
    // The program path is quoted with its inner quotes backslash-escaped, and "%f" follows for the
    // opened file.
    EXPECT_TRUE(desktopText.contains(u"Exec=\"/opt/my \\\"tessel\\\"/tessel\" %f\n"_s))
        << desktopText.toStdString();
    EXPECT_TRUE(desktopText.contains(u"MimeType=application/x-zlpk;"_s));
}

TEST(DesktopServicesTest, RunReportsStartFailuresExitCodesAndTheTimeLimit)
{
    int code = -1;
    // A program that cannot start makes run return false.
    EXPECT_FALSE(ProcessRunner::run(u"/nonexistent/program"_s, {}));
    // A program that starts and exits reports true, whatever its exit code, and passes that code
    // out.
    EXPECT_TRUE(ProcessRunner::run(u"sh"_s, {u"-c"_s, u"exit 3"_s}, &code));
    EXPECT_EQ(code, 3);
    // Arguments reach the program as they are, never through a shell.
    EXPECT_TRUE(ProcessRunner::run(u"sh"_s, {u"-c"_s, u"test \"$0\" = 'a; b'"_s, u"a; b"_s}, &code));
    EXPECT_EQ(code, 0);
    // A program past its limit is stopped and reported as failed.
    code = -1;
    // The fourth argument is a limit in milliseconds. After the timeout the out code is left
    // untouched, still -1.
    EXPECT_FALSE(ProcessRunner::run(u"sleep"_s, {u"5"_s}, &code, 200));
    EXPECT_EQ(code, -1);
}

} // namespace

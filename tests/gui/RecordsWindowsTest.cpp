// The diary window and its entry editor, the weather window against a local server, and the
// yearly weather table editor.
#include "gui/ShellFixture.h"

#include "core/records/DiaryFolder.h"
#include "core/records/RecordsFixtures.h"
#include "core/records/WeatherFetch.h"
#include "core/records/WeatherFolder.h"
#include "core/records/WeatherKind.h"
#include "core/records/YearTable.h"
#include "core/store/DbConnection.h"
#include "core/table/ProjectDocument.h"
#include "core/workbook/Workbook.h"
#include "gui/frame/RecordsCommandHandler.h"
#include "gui/frame/TmainDlg.h"
#include "gui/records/SheetOutput.h"
#include "gui/records/TBarometerDlg.h"
#include "gui/records/TDiaryDlg.h"
#include "gui/records/TLoadDiaryDlg.h"
#include "gui/records/TYearCellDlg.h"
#include "gui/store/TZlInfoEditDlg.h"
#include "gui/tree/DocumentTreeView.h"
#include "support/LocalHttpServer.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Adds the records-side files the shell reads at start-up. It also has two helpers: one opens the
// diary window from the main window, and one reads a list's texts.
class RecordsWindowsTest : public ShellFixture
{
protected:
    // Writes the settings, forms and picture files that the diary and weather windows look for
    // under the program folder, before any test starts the shell.
    void SetUp() override
    {
        // The weather URL goes into an XML attribute. It is escaped because its '&' would
        // otherwise break the settings file.
        dir.write(
            u"syssetting.xml"_s,
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<syssetting><appinfo name=\"Tessel\" "
            u"version=\"1.2.0\"/>"
            "<userdir name=\"用户工程\"/><templatedir name=\"模板\"/><specpicturedir name=\"特殊图片\"/>"
            "<NetWeather path=\"%1\"/><DefaultCity name=\"上海\"/></syssetting>\n"_s
                .arg(weatherFormat.toHtmlEscaped())
                .toUtf8());
        dir.write(u"Setting.ini"_s, defaultSettingIni());
        dir.write(u"特殊图片/.keep"_s, {});
        // The diary form and the yearly weather form are the templates that new entries and new
        // year tables are made from.
        ASSERT_TRUE(WorkbookCodec::writeFile(dir.filePath(u"特殊图片/施工日志.cll"_s), diaryForm(), nullptr));
        ASSERT_TRUE(WorkbookCodec::writeFile(dir.filePath(u"特殊图片/晴雨表.cll"_s), yearForm(), nullptr));
        writeWeatherPictures(dir.path(), WeatherKind::names());
        // Two CRLF-separated entries; MainWindowOpensTheWeatherWindow expects exactly two cities
        // in the drop-down.
        dir.write(u"系统文件/City.Data"_s, "\xb1\xb1\xbe\xa9\r\n\xc9\xcf\xba\xa3\r\n"); // 北京 上海
    }

    // Command states are refreshed first so that the diary action is enabled when it is triggered.
    TDiaryDlg *showDiary()
    {
        main->updateCommandStates();
        main->action(u"act_SGDiary"_s)->trigger();
        TDiaryDlg *diary = main->recordsHandler().diary();
        EXPECT_NE(diary, nullptr);
        return diary;
    }

    QStringList listed(const QListWidget *list) const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }

    // The same loopback address at port 1 is the one that WeatherWindowReportsAFailedFetch expects
    // to fail.
    QString weatherFormat = u"http://127.0.0.1:1/w?city=%s&day=%d"_s;
};

TEST_F(RecordsWindowsTest, DiaryListsEditRecordsAndGoesToTheTable)
{
    const QString path = makeProject(u"甲.zlpk"_s);
    start();
    TZlInfoEditDlg *window = main->openProject(path);
    ASSERT_NE(window, nullptr);
    // The navigator connection is handed out const, and the test casts that away only to set up
    // edit dates.
    DbConnection &db = const_cast<DbConnection &>(*window->navigatorConnection());
    ASSERT_TRUE(db.execute(u"update zl_ManagerInfo set main_EditDate = '2025-03-14' where main_Type = 2"_s));

    TDiaryDlg *diary = showDiary();
    ASSERT_NE(diary, nullptr);
    EXPECT_TRUE(diary->isVisible());
    EXPECT_TRUE(diary->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(diary->isModal());
    EXPECT_EQ(diary->pages()->currentIndex(), 0);
    QTreeWidget *records = diary->editRecords();
    // makeProject's only table is "土方开挖检验批 1", so one row lists after every table gets the 03-14
    // date.
    ASSERT_EQ(records->topLevelItemCount(), 1);
    EXPECT_EQ(records->topLevelItem(0)->text(1), u"土方开挖检验批 1"_s);
    const QString top =
        db.scalar(u"select main_Name from zl_ManagerInfo where main_IdxCode = '001'"_s).toString();
    // Unlike the batch-print list, the chain here ends in the root's stored name, read from node
    // 001, rather than the file name.
    EXPECT_EQ(records->topLevelItem(0)->text(2), u"土方开挖检验批-->地基与基础-->"_s + top);

    // Ranges: the same day lists it, a reversed range says so, one empty field does nothing.
    diary->fromDate()->setText(u"2025.3.14"_s);
    diary->toDate()->setText(u"2025.3.14"_s);
    QTest::mouseClick(diary->button(u"查询记录"_s), Qt::LeftButton);
    EXPECT_EQ(records->topLevelItemCount(), 1);
    diary->toDate()->setText(u"2025.3.13"_s);
    diary->search();
    EXPECT_EQ(prompter.informed().value(0), TDiaryDlg::RangeMessage);
    diary->fromDate()->setText(u"2025.3.15"_s);
    diary->toDate()->setText(u"2025.12.31"_s);
    diary->search();
    EXPECT_EQ(records->topLevelItemCount(), 0);
    // With only From filled, searching does nothing, so the list stays empty from the previous
    // search.
    diary->toDate()->clear();
    diary->fromDate()->setText(u"2000.1.1"_s);
    diary->search();
    EXPECT_EQ(records->topLevelItemCount(), 0);
    // Keystrokes other than digits and dots are dropped: "2025-3x14" comes out as "2025314".
    QTest::keyClicks(diary->toDate(), u"2025-3x14"_s);
    EXPECT_EQ(diary->toDate()->text(), u"2025314"_s) << "only digits and dots are typed";
    // The calendar beside a date field writes the picked day as a typed one.
    auto *pick = diary->findChild<QToolButton *>(u"cxDateEdit1Calendar"_s);
    ASSERT_NE(pick, nullptr);
    auto *calendar = pick->menu()->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    emit calendar->clicked(QDate(2025, 3, 14));
    EXPECT_EQ(diary->fromDate()->text(), u"2025.3.14"_s);

    diary->listRange(QDate(2025, 1, 1), QDate(2025, 12, 31));
    ASSERT_EQ(records->topLevelItemCount(), 1);
    const QString tableId = records->topLevelItem(0)->text(3);
    // Opening a record moves the project tree to the table and also loads that table as the
    // window's document.
    diary->openRecord(0);
    EXPECT_EQ(window->tree()->currentNodeId(), tableId);
    EXPECT_EQ(window->document().nodeId(), tableId) << "the table is shown";

    // Showing it again while it shows changes nothing; closed, it is kept for the next time.
    main->action(u"act_SGDiary"_s)->trigger();
    EXPECT_EQ(main->recordsHandler().diary(), diary);
    diary->close();
    main->action(u"act_SGDiary"_s)->trigger();
    EXPECT_EQ(main->recordsHandler().diary(), diary);
    EXPECT_TRUE(diary->isVisible());
    EXPECT_EQ(records->topLevelItemCount(), 1);

    // Without an open project the page lists nothing, not the rows of the project before.
    diary->setConnectionProvider([] { return static_cast<const DbConnection *>(nullptr); });
    diary->close();
    main->action(u"act_SGDiary"_s)->trigger();
    EXPECT_EQ(records->topLevelItemCount(), 0);
}

// Two new entries saved in the same minute must not overwrite each other; the second one can get a
// " (2)" suffix.
TEST_F(RecordsWindowsTest, NewEntriesSavedInOneMinuteAreBothListed)
{
    start();
    TDiaryDlg *diary = showDiary();
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(diary->entries()->count(), 0);
    const QString today = QDate::currentDate().toString(u"yyyy年MM月dd日"_s);
    for (const QString &text : {u"一层"_s, u"二层"_s}) {
        // The editor is modal; this block fills one entry and saves it while 新建 is still running.
        watchdog.expect([&](QWidget *dialog) {
            auto *editor = qobject_cast<TLoadDiaryDlg *>(dialog);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->windowTitle(), u"施工日志"_s);
            // A new entry has today's date in cell (2, 4) of the first sheet and the diary text in
            // cell (2, 6).
            EXPECT_EQ(editor->workbook()->cell(0, 2, 4).text, today);
            editor->workbook()->setCellText(0, 2, 6, text);
            QTest::mouseClick(editor->button(u"保存"_s), Qt::LeftButton);
        });
        QTest::mouseClick(diary->button(u"新建"_s), Qt::LeftButton);
        // pending() being 0 shows that the expected editor really appeared and its block ran.
        EXPECT_EQ(watchdog.pending(), 0);
    }
    const QStringList names = listed(diary->entries());
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names.at(0).endsWith(u" 施工日志 (2)"_s) || names.at(0).endsWith(u" 施工日志"_s));
    EXPECT_TRUE(prompter.all().isEmpty());

    // 查看 opens the focused entry; 取消 writes nothing.
    diary->entries()->setCurrentRow(1);
    const QString first = diary->entries()->currentItem()->text();
    watchdog.expect([&](QWidget *dialog) {
        auto *editor = qobject_cast<TLoadDiaryDlg *>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->workbook()->cell(0, 2, 6).text, u"一层"_s);
        editor->workbook()->setCellText(0, 2, 6, u"改过"_s);
        QTest::mouseClick(editor->button(u"取消"_s), Qt::LeftButton);
    });
    QTest::mouseClick(diary->button(u"查看"_s), Qt::LeftButton);
    // The entry is read back from its file: after 取消 it still holds "一层".
    Workbook check;
    ASSERT_TRUE(check.open(diary->folder().entryPath(first)));
    EXPECT_EQ(check.cell(0, 2, 6).text, u"一层"_s);

    // 删除 removes the file and the row without asking.
    QTest::mouseClick(diary->button(u"删除"_s), Qt::LeftButton);
    EXPECT_EQ(diary->entries()->count(), 1);
    EXPECT_FALSE(diary->folder().contains(first));
}

// An entry that does not load must not be written over. Save is disabled, and calling save()
// directly leaves the editor open. The file keeps its bytes, and one error names the entry.
TEST_F(RecordsWindowsTest, AnEntryThatCannotBeReadIsNotSavedOver)
{
    dir.write(u"施工日志/坏.cll"_s, "not a workbook");
    start();
    TDiaryDlg *diary = showDiary();
    ASSERT_NE(diary, nullptr);
    diary->entries()->setCurrentRow(0);
    watchdog.expect([&](QWidget *dialog) {
        auto *editor = qobject_cast<TLoadDiaryDlg *>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isLoaded());
        EXPECT_FALSE(editor->button(u"保存"_s)->isEnabled());
        editor->save();
        EXPECT_TRUE(editor->isVisible()) << "nothing was saved, so the editor stays";
        editor->reject();
    });
    QTest::mouseClick(diary->button(u"查看"_s), Qt::LeftButton);
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_EQ(dir.read(u"施工日志/坏.cll"_s), QByteArray("not a workbook"));
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors().first().startsWith(u"不能打开施工日志“坏”"_s));
}

TEST_F(RecordsWindowsTest, RenameAsksAgainAfterAConflictOrABadName)
{
    dir.write(u"施工日志/甲.cll"_s, "x");
    dir.write(u"施工日志/乙.cll"_s, "x");
    start();
    TDiaryDlg *diary = showDiary();
    ASSERT_NE(diary, nullptr);
    ASSERT_EQ(listed(diary->entries()), (QStringList{u"甲"_s, u"乙"_s}));
    // The answers in order: a clash with 乙, a name with a slash, then " 丙 ", which is trimmed.
    // Each time the question is asked again, the preset is the previous answer. When the answers
    // run out, nullopt cancels.
    QStringList answers = {u"乙"_s, u"a/b"_s, u" 丙 "_s};
    QStringList presets;
    diary->setNameAsker(
        [&](QWidget *, const QString &prompt, const QString &current) -> std::optional<QString> {
            EXPECT_EQ(prompt, u"请输入施工日志名称"_s);
            presets << current;
            return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
        });
    diary->entries()->setCurrentRow(0);
    QTest::mouseClick(diary->button(u"重命名"_s), Qt::LeftButton);
    EXPECT_EQ(presets, (QStringList{u"甲"_s, u"乙"_s, u"a/b"_s}));
    // Two messages, one for the clash and one for the bad name; the trimmed 丙 replaces 甲.
    ASSERT_EQ(prompter.informed().size(), 2);
    EXPECT_EQ(prompter.informed().at(0), u"命名冲突，请重新输入名称"_s);
    EXPECT_EQ(listed(diary->entries()), (QStringList{u"乙"_s, u"丙"_s}));
}

// Answers day d of the query with a reply dated today + d.
LocalHttpServer::Handler weatherDays(const QDate &today)
{
    // Reads day from the query string and dates the reply today + day. The city in the reply is
    // always 上海, whatever city was asked for. Only day 0 gets 300 in the third reply field; other
    // days get 0.
    return [today](const QByteArray &target) {
        const int day = QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(u"day"_s).toInt();
        return LocalHttpServer::Reply{
            (u"<Profiles><Weather><city>上海</city><savedate_weather>%1</savedate_weather><status1>小雨</"
             u"status1>"
             "<status2>晴</status2><temperature1>20</temperature1><temperature2>12</temperature2>"
             "<direction1>东风</direction1><power1>3</power1><direction2>东风</direction2><power2>2</power2>"
             "</Weather></Profiles>"_s)
                .arg(today.addDays(day).toString(Qt::ISODate))
                .toUtf8(),
            200, day == 0 ? 300 : 0};
    };
}

// Runs the weather window against the local server. It covers the background fetch at start,
// showing saved days, a forecast for another city, and a second window that reuses the saved file.
TEST_F(RecordsWindowsTest, WeatherWindowFetchesWithoutBlockingAndKeepsTheRecord)
{
    const QDate today = QDate::currentDate();
    LocalHttpServer server(weatherDays(today));
    TBarometerDlg::Settings settings;
    settings.programDir = dir.path();
    settings.templatePath = dir.filePath(u"特殊图片/晴雨表.cll"_s);
    settings.userDir = dir.filePath(u"用户工程"_s);
    settings.defaultCity = u"上海"_s;
    settings.sources.netWeather = server.url(u"/w?city=%s&day=%d"_s);
    settings.timeoutMs = 2000;
    // The window is held by unique_ptr so it can be destroyed before the second window is made.
    auto window = std::make_unique<TBarometerDlg>(settings, prompter, nullptr, today);
    // The spy is made before show(), since the fetch starts as soon as the window is shown.
    QSignalSpy done(window.get(), &TBarometerDlg::fetchDone);
    window->show();
    // No saved weather of today: the default city is fetched in the background.
    EXPECT_TRUE(window->isFetching());
    EXPECT_FALSE(window->statusLabel()->text().isEmpty());
    EXPECT_FALSE(window->button(u"天气查询"_s)->isEnabled());
    EXPECT_EQ(window->cityBox()->currentText(), u"上海"_s);
    EXPECT_EQ(window->calendar()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(window->button(u"天气查询"_s)->isEnabled());
    EXPECT_TRUE(window->statusLabel()->text().isEmpty());
    EXPECT_TRUE(prompter.all().isEmpty()) << prompter.all().join(u'|').toStdString();
    EXPECT_TRUE(window->todayBox()->toPlainText().contains(u"天气   白天：小雨  夜间：晴"_s));
    const WeatherFolder folder(dir.path());
    // The first fetch saves one file for each of days 0 to 4.
    for (int day = 0; day < 5; ++day)
        EXPECT_TRUE(QFile::exists(folder.dailyFilePath(today.addDays(day))));
    // The first request is for day 0 of the default city, with the city sent in the query as
    // percent-encoded bytes.
    EXPECT_EQ(server.requests().first(), QByteArray("/w?city=%C9%CF%BA%A3&day=0"));

    // Another day of the calendar shows its file; a day without one shows nothing.
    window->calendar()->setSelectedDate(today.addDays(2));
    EXPECT_TRUE(
        window->todayBox()->toPlainText().startsWith(u"上海\n"_s + today.addDays(2).toString(Qt::ISODate)));
    window->calendar()->setSelectedDate(today.addDays(-30));
    EXPECT_TRUE(window->todayBox()->toPlainText().isEmpty());

    // 天气查询: the forecast for the city of the drop-down.
    window->cityBox()->setCurrentText(u"北京"_s);
    QTest::mouseClick(window->button(u"天气查询"_s), Qt::LeftButton);
    ASSERT_TRUE(done.wait(10000));
    // The server's reply always names 上海, so the forecast starts with it. The request log below is
    // what shows that 北京 was asked for.
    EXPECT_TRUE(window->forecastBox()->toPlainText().startsWith(u"上海\n"_s));
    // Index 5 follows the five requests of the first fetch (days 0 to 4), so it is the first
    // request made by 天气查询.
    EXPECT_EQ(server.requests().at(5), QByteArray("/w?city=%B1%B1%BE%A9&day=0"));

    // A second window on the same day shows the saved file and asks nothing.
    window.reset();
    // The request count is taken before the second window opens, so any new fetch would show up as
    // a difference.
    const int requests = server.requests().size();
    TBarometerDlg again(settings, prompter, nullptr, today);
    again.show();
    EXPECT_FALSE(again.isFetching());
    EXPECT_TRUE(again.todayBox()->toPlainText().contains(u"小雨"_s));
    EXPECT_EQ(server.requests().size(), requests);
}

// The loopback port-1 address makes the fetch fail. The failure is reported once, no weather file
// is saved, and the location button is enabled again afterwards.
TEST_F(RecordsWindowsTest, WeatherWindowReportsAFailedFetch)
{
    TBarometerDlg::Settings settings;
    settings.programDir = dir.path();
    settings.defaultCity = u"上海"_s;
    settings.sources.netWeather = u"http://127.0.0.1:1/w?city=%s&day=%d"_s;
    TBarometerDlg window(settings, prompter, nullptr, QDate(2025, 3, 14));
    QSignalSpy done(&window, &TBarometerDlg::fetchDone);
    window.show();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(prompter.warned(), QStringList{WeatherFetch::FetchFailedMessage});
    EXPECT_TRUE(QDir(WeatherFolder(dir.path()).path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(window.button(u"所在地查询"_s)->isEnabled());
}

TEST_F(RecordsWindowsTest, YearlyTablesAreMadeListedAndEdited)
{
    const QDate today = QDate::currentDate();
    const WeatherFolder folder(dir.path());
    // A GBK, CRLF weather file for today is written before the window opens. That counts as saved
    // weather for today, so the window starts no fetch.
    dir.write(
        u"晴雨表/"_s + today.toString(u"yyyyMMdd"_s) + u"天气.data"_s,
        QStringEncoder("GBK").encode(u"上海\r\n:\r\n天气   白天：多云转晴  夜间：晴\r\n温度\r\n风向\r\n"_s));
    TBarometerDlg::Settings settings;
    settings.programDir = dir.path();
    settings.templatePath = dir.filePath(u"特殊图片/晴雨表.cll"_s);
    settings.userDir = dir.filePath(u"用户工程"_s);
    TBarometerDlg window(settings, prompter, nullptr, today);
    QStringList opened;
    // Records each file the window asks to open, marking tables opened as new, instead of opening
    // an editor.
    window.setTableOpener([&](const QString &path, bool isNew) {
        opened << QFileInfo(path).fileName() + (isNew ? u" new"_s : u""_s);
    });
    window.show();
    EXPECT_FALSE(window.isFetching());
    QTest::mouseClick(window.button(u"新建"_s), Qt::LeftButton);
    const QString name = WeatherFolder::yearTableName(today.year());
    EXPECT_EQ(opened, QStringList{name + u" new"_s});
    EXPECT_EQ(listed(window.tables()), QStringList{name});
    // The second 新建 finds the year table already there and asks before overwriting. The No leaves
    // it as it is, and nothing new is opened.
    prompter.push(Prompter::Answer::No);
    QTest::mouseClick(window.button(u"新建"_s), Qt::LeftButton);
    EXPECT_EQ(prompter.asked().last(), u"“"_s + name + u"” 已经存在，需要覆盖吗？"_s);
    EXPECT_EQ(opened.size(), 1);

    // The editor: today's weather, the kinds menu, 统计, export, print and 确定.
    const QString path = folder.yearTablePath(name);
    // The editor opens the new year table directly. The true argument matches the " new" flag the
    // window passed for it.
    auto editor =
        std::make_unique<TYearCellDlg>(path, true, folder, settings.userDir, prompter, nullptr, today);
    ASSERT_TRUE(editor->isLoaded());
    EXPECT_EQ(editor->windowTitle(), u"施工晴雨表"_s);
    Workbook *book = editor->workbook();
    const CellPos cell = YearTable::dayCell(today.month(), today.day());
    // On opening, today's day cell carries note "0".
    EXPECT_EQ(book->cell(0, cell.col, cell.row).note, u"0"_s);
    const int row = YearTable::dayCell(1, 1).row;
    QMenu *menu = editor->menuFor(2, row);
    QStringList captions;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    // Fourteen non-separator actions: twelve weather kinds, then 取消 and 统计.
    EXPECT_EQ(captions.join(u' '),
              u"晴天 阴天 多云 雾天 雷雨 小雨 中雨 大雨 暴雨 小雪 中雪 大雪 取消 统计"_s);
    // The stored number and the image index are both 3, which is not the menu position 2.
    menu->actions().at(2)->trigger(); // 多云
    EXPECT_EQ(book->cell(0, 2, row).note, u"3"_s);
    EXPECT_EQ(book->cell(0, 2, row).image.index, 3);
    editor->menuFor(3, row)->actions().at(0)->trigger();
    // 统计 counts the marked kinds in the row and writes the result into the clicked cell: here one
    // 晴天 (column 3) and one 多云 (column 2), each followed by a space.
    editor->menuFor(33, row)->actions().last()->trigger(); // 统计 into the clicked cell
    EXPECT_EQ(book->cell(0, 33, row).text, u"晴天：1天 多云：1天 "_s);

    const QString exported = dir.filePath(u"导出.xlsx"_s);
    // The queued save-file answer is taken by the export dialog in place of a file chooser.
    prompter.pushSaveFile(exported);
    QTest::mouseClick(editor->button(u"导出Excel文件"_s), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(exported));
    EXPECT_EQ(prompter.informed().last(), u"导出成功。"_s);

    const QString pdf = dir.filePath(u"printed.pdf"_s);
    // Printing goes through the factory so the output lands in a PDF. The factory is cleared right
    // after so that no later print writes to this file.
    SheetOutput::setPrinterFactory([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    QTest::mouseClick(editor->button(u"打印"_s), Qt::LeftButton);
    SheetOutput::setPrinterFactory({});
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // 确定 saves the workbook. Reopening the file shows the 统计 text and the year heading in cell
    // (26, 2) were written to disk.
    QTest::mouseClick(editor->button(u"确定"_s), Qt::LeftButton);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    editor.reset();
    Workbook saved;
    ASSERT_TRUE(saved.open(path));
    EXPECT_EQ(saved.cell(0, 33, row).text, u"晴天：1天 多云：1天 "_s);
    EXPECT_EQ(saved.cell(0, 26, 2).text, u"%1年"_s.arg(today.year()));

    // 查看 opens the focused table; 删除 removes it without asking.
    QTest::mouseClick(window.button(u"查看"_s), Qt::LeftButton);
    EXPECT_EQ(opened.last(), name);
    QTest::mouseClick(window.button(u"删除"_s), Qt::LeftButton);
    EXPECT_EQ(window.tables()->count(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(RecordsWindowsTest, MainWindowOpensTheWeatherWindow)
{
    start();
    bool seen = false;
    watchdog.expect([&seen](QWidget *dialog) {
        auto *window = qobject_cast<TBarometerDlg *>(dialog);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), u"晴雨表"_s);
        // Two cities, one for each entry written to City.Data in SetUp.
        EXPECT_EQ(window->cityBox()->count(), 2);
        seen = true;
        // 退出 closes the modal window, so trigger() returns and seen can be checked.
        QTest::mouseClick(window->button(u"退出"_s), Qt::LeftButton);
    });
    main->updateCommandStates();
    main->action(u"act_Barometer"_s)->trigger();
    EXPECT_TRUE(seen);
}

} // namespace

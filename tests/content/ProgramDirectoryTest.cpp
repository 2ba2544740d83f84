// The program directory outside the template projects: settings files, library, pictures, the
// diary and weather workbooks, and that two builds lay out the same bytes.
#include "BuiltContent.h"

#include "core/shell/IniFile.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/LibraryDatabase.h"
#include "core/workbook/PdfExporter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;

namespace {

// Checks the program directory the content builder lays out: the settings XML and INI files, the
// library database's content tree, the weather pictures and standards folder, and three special
// workbooks that are decoded from the special folder, inspected cell by cell and rendered to PDF.
// readSheet loads one of those workbooks; copyTree and digestTree each walk a folder recursively,
// the first to make a scratch copy of the content sources and the second to map each relative path
// to a SHA-1 digest. The builder tests start the external builder executable, twice into separate
// folders to compare the digest maps, and once per edited source to require a nonzero exit and a
// message naming the edited item.
WorkbookData readSheet(const QString &name)
{
    WorkbookData data;
    QString error;
    // A decode failure is reported but the data is still returned, so callers' checks for an empty
    // sheet list stop the test.
    EXPECT_TRUE(WorkbookCodec::readFile(QDir(BuiltContent::specialDir()).filePath(name), &data, &error))
        << qPrintable(name + u": "_s + error);
    return data;
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The relative path is kept, so the copy mirrors the source layout under the target
        // folder.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        // The first failed mkpath or copy ends the walk; QFile::copy also fails when the target
        // already exists.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

QMap<QString, QByteArray> digestTree(const QString &root)
{
    // A QMap keeps its keys sorted, so two trees' keys() compare equal whenever they hold the same
    // files, whatever order the walk visits them in.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened is recorded as a failure and then hashed as empty content.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(QDir(root).relativeFilePath(path),
                     QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

} // namespace

TEST(ProgramDirectory, SettingsNameExistingFoldersPicturesAndNoPublicHost)
{
    QFile raw(BuiltContent::path(u"syssetting.xml"_s));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The raw bytes are checked before parsing, since the declared encoding is part of the file,
    // not of the loaded settings.
    EXPECT_TRUE(raw.readAll().contains("encoding=\"GB2312\""));
    const TSysSettingConfig settings(BuiltContent::programDir());
    EXPECT_TRUE(settings.loadError().isEmpty()) << qPrintable(settings.loadError());
    EXPECT_FALSE(settings.appName().isEmpty());
    EXPECT_FALSE(settings.appVersion().isEmpty());
    EXPECT_GT(settings.curNodeColor(), 0);
    EXPECT_TRUE(QDir(settings.templateDir()).exists());
    EXPECT_TRUE(QDir(settings.userDir()).exists());
    EXPECT_FALSE(settings.techTestsDir().isEmpty());
    for (const QString &picture :
         {settings.rectanglePicture(), settings.trianglePicture(), settings.circlePicture()}) {
        SCOPED_TRACE(qPrintable(picture));
        EXPECT_FALSE(QImage(settings.specialPicturePath(picture)).isNull());
    }
    // Every network address must be empty or point at the local machine.
    for (const QString &address : {settings.updateVerUrl(), settings.netWeatherPath(), settings.qybUrl(),
                                   settings.zskUrl(), settings.nwwdUrl(), settings.compHelpUrl()})
        EXPECT_TRUE(address.isEmpty() || address.contains(u"localhost"_s) || address.contains(u"127.0.0.1"_s))
            << qPrintable(address);
}

TEST(ProgramDirectory, IniFilesHoldHistoryBackupAutoCadAndTwoByteSymbolPages)
{
    const IniFile setting(BuiltContent::path(u"Setting.ini"_s));
    ASSERT_TRUE(setting.exists());
    EXPECT_GT(setting.readInt(u"HistoryProjectCount"_s, u"Count"_s, 0), 0);
    EXPECT_GT(setting.readInt(u"backproject"_s, u"time"_s, 0), 0);
    // The AutoCAD version ID must be the string 0.
    EXPECT_EQ(setting.readString(u"AutoCADVersion"_s, u"ID"_s), u"0"_s);
    // Each symbol must encode to exactly two GBK bytes; an ASCII character encodes to one and
    // fails.
    QStringEncoder gbk("GBK");
    for (const QString &key : {u"punctuationString"_s, u"SpecialString"_s, u"MathString"_s, u"UnitString"_s,
                               u"DigitalString"_s, u"PinYinString"_s, u"SpecialChar"_s}) {
        SCOPED_TRACE(qPrintable(key));
        const QString symbols = setting.readString(u"Special Char"_s, key);
        // Every symbol page needs at least 15 characters.
        EXPECT_GE(symbols.size(), 15);
        // The symbol pages cut the string into two-byte cells.
        for (const QChar ch : symbols)
            EXPECT_EQ(QByteArray(gbk.encode(QString(ch))).size(), 2) << qPrintable(QString(ch));
    }
    QFile rawSetting(setting.path());
    ASSERT_TRUE(rawSetting.open(QIODevice::ReadOnly));
    // The file must use CRLF line endings.
    EXPECT_TRUE(rawSetting.readAll().contains("\r\n"));

    const IniFile params(BuiltContent::path(u"ParamSet.ini"_s));
    const int count = params.readInt(u"Param"_s, u"count"_s, 0);
    EXPECT_GT(count, 3);
    // Num1 through NumCount each need a colon with text after it, e.g. "name:value"; section(':',
    // 1) returns everything after the first colon.
    for (int i = 1; i <= count; ++i) {
        const QString entry = params.readString(u"Param"_s, u"Num%1"_s.arg(i));
        EXPECT_TRUE(entry.contains(u':') && !entry.section(u':', 1).isEmpty()) << qPrintable(entry);
    }
    // The key one past count must be absent, so count matches the entries exactly.
    EXPECT_TRUE(params.readString(u"Param"_s, u"Num%1"_s.arg(count + 1)).isEmpty());
    // No made-up service numbers: the installation fills them in.
    EXPECT_EQ(params.readInt(u"PhoneList"_s, u"count"_s, -1), 0);
    EXPECT_TRUE(params.readString(u"PhoneList"_s, u"Num1"_s).isEmpty());
}

TEST(ProgramDirectory, LibraryHoldsTheProjectItemsAndEveryKind)
{
    DbConnection library;
    ASSERT_TRUE(LibraryDatabase::open(library, BuiltContent::programDir()));
    // Type 4 items are the project items; the one with coin_Iorder 1 must be 工程名称.
    EXPECT_EQ(
        library.scalar(u"select coin_Name from zl_ContentInfo where coin_Type = 4 and coin_Iorder = 1"_s)
            .toString(),
        u"工程名称"_s)
        << "the wizard names the project after the first item";
    for (const QString &name : {u"工程名称"_s, u"建设单位"_s, u"设计单位"_s, u"勘察单位"_s, u"监理单位"_s,
                                u"施工单位"_s, u"项目负责人"_s, u"项目技术负责人"_s, u"总监理工程师"_s,
                                u"专业监理工程师"_s, u"分包单位"_s, u"单位（子单位）工程名称"_s}) {
        SCOPED_TRACE(qPrintable(name));
        const QString id =
            library
                .scalar(u"select coin_ContentInfoID from zl_ContentInfo where coin_Type = 4 and "
                        "coin_Name = ?"_s,
                        {name})
                .toString();
        // Each named item must exist, have a memo and own at least one property row.
        ASSERT_FALSE(id.isEmpty());
        EXPECT_FALSE(
            library.scalar(u"select coin_memo from zl_ContentInfo where coin_ContentInfoID = ?"_s, {id})
                .toString()
                .isEmpty());
        EXPECT_GT(
            library.scalar(u"select count(*) from zl_ContentProperty where copr_ContentInfoID = ?"_s, {id})
                .toInt(),
            0);
    }
    // Kinds 0, 1 and 3 carry values; rules carry their text.
    for (int kind : {0, 1, 3})
        EXPECT_EQ(
            library
                .scalar(
                    u"select count(*) from zl_ContentInfo i where coin_Type = ? and not exists (select 1 "
                    "from zl_ContentProperty p where p.copr_ContentInfoID = i.coin_ContentInfoID) and not "
                    "exists (select 1 from zl_ContentInfo c where c.coin_ParentID = i.coin_ContentInfoID)"_s,
                    {kind})
                .toInt(),
            0)
            << "kind " << kind;
    // Type 2 items must exist, and none may have a null or empty memo.
    EXPECT_GT(library.scalar(u"select count(*) from zl_ContentInfo where coin_Type = 2"_s).toInt(), 0);
    EXPECT_EQ(library
                  .scalar(u"select count(*) from zl_ContentInfo where coin_Type = 2 and "
                          "(coin_memo is null or coin_memo = '')"_s)
                  .toInt(),
              0);
    // At least one property of a type 3 item must carry a non-empty memo.
    EXPECT_GT(
        library
            .scalar(
                u"select count(*) from zl_ContentProperty p join zl_ContentInfo i on "
                "i.coin_ContentInfoID = p.copr_ContentInfoID where i.coin_Type = 3 and p.copr_Memo <> ''"_s)
            .toInt(),
        0);
    // Tree codes: three digits per level, a child's code extends its parent's.
    EXPECT_EQ(
        library
            .scalar(
                u"select count(*) from zl_ContentInfo c join zl_ContentInfo p on p.coin_ContentInfoID = "
                "c.coin_ParentID where substr(c.coin_IdxCode, 1, length(p.coin_IdxCode)) <> p.coin_IdxCode "
                "or length(c.coin_IdxCode) <> length(p.coin_IdxCode) + 3"_s)
            .toInt(),
        0);
    QSqlQuery ids;
    // Item and property IDs are read as one list, so uniqueness is checked across both tables
    // together.
    ASSERT_TRUE(library.select(ids, u"select coin_ContentInfoID from zl_ContentInfo union all "
                                    "select copr_ContentPropertyID from zl_ContentProperty"_s));
    QSet<QString> seen;
    while (ids.next()) {
        const QString id = ids.value(0).toString();
        // A hyphenated UUID without braces is 36 characters, must be upper case, and
        // QUuid::fromString gives a null UUID for text it cannot parse.
        EXPECT_EQ(id.size(), 36);
        EXPECT_EQ(id, id.toUpper());
        EXPECT_FALSE(QUuid::fromString(id).isNull());
        EXPECT_FALSE(seen.contains(id)) << qPrintable(id);
        seen << id;
    }
    // The city data file must exist and be non-empty.
    EXPECT_GT(QFile(BuiltContent::path(u"系统文件/City.Data"_s)).size(), 0);
}

TEST(ProgramDirectory, WeatherPicturesAndStandardsFolder)
{
    for (const QString &name : {u"晴天"_s, u"阴天"_s, u"雾天"_s, u"多云"_s, u"雷雨"_s, u"小雨"_s, u"中雨"_s,
                                u"大雨"_s, u"暴雨"_s, u"小雪"_s, u"中雪"_s, u"大雪"_s})
        EXPECT_FALSE(QImage(BuiltContent::path(u"晴雨表/WeatherImage/%1.bmp"_s.arg(name))).isNull())
            << qPrintable(name);
    // The standards folder must hold at least three files.
    EXPECT_GE(QDir(BuiltContent::path(u"国家规范"_s)).entryList(QDir::Files).size(), 3);
}

TEST(ProgramDirectory, SpecialWorkbooksDecodeAndRender)
{
    QTemporaryDir temp;
    for (const QString &name : {u"Back.cll"_s, u"施工日志.cll"_s, u"晴雨表.cll"_s}) {
        SCOPED_TRACE(qPrintable(name));
        const WorkbookData data = readSheet(name);
        ASSERT_FALSE(data.sheets.isEmpty());
        // Each special workbook must render to exactly one PDF page in a scratch folder.
        const PdfExporter::Result result = PdfExporter::write(temp.filePath(name + u".pdf"_s), data);
        EXPECT_TRUE(result.ok) << qPrintable(result.error);
        EXPECT_EQ(result.pageCount, 1);
    }
}

TEST(ProgramDirectory, DiaryPagePlacesItsDateLabels)
{
    const WorkbookData data = readSheet(u"施工日志.cll"_s);
    ASSERT_FALSE(data.sheets.isEmpty());
    const Sheet &sheet = data.sheets.first();
    const auto date = BuiltContent::find(sheet, u"日   期"_s);
    const auto weather = BuiltContent::find(sheet, u"天  气"_s);
    ASSERT_TRUE(date && weather);
    // rightOf gives the cell right of the label, taking any merge of the label into account.
    const CellPos dateCell = BuiltContent::rightOf(sheet, *date);
    // The new-entry fill writes the date right of "日   期" and two columns left of "天  气": one cell.
    EXPECT_EQ(CellPos(sheet.mergeRange(weather->col, weather->row).col1 - 2, weather->row), dateCell);
    // The date cell must start empty.
    EXPECT_TRUE(sheet.cell(dateCell.col, dateCell.row).text.isEmpty());
}

TEST(ProgramDirectory, WeatherTableHasTheYearLegendAndDayGrid)
{
    const WorkbookData data = readSheet(u"晴雨表.cll"_s);
    ASSERT_FALSE(data.sheets.isEmpty());
    const Sheet &sheet = data.sheets.first();
    const auto year = BuiltContent::find(sheet, u"年份："_s);
    ASSERT_TRUE(year.has_value());
    const CellPos yearCell = BuiltContent::rightOf(sheet, *year);
    // The year value cell right of 年份： must lie inside the sheet.
    EXPECT_TRUE(BuiltContent::inside(sheet, yearCell.col, yearCell.row));
    for (const QString &legend : {u"晴天"_s, u"阴天"_s, u"小雨"_s, u"大雨"_s}) {
        const auto label = BuiltContent::find(sheet, legend);
        ASSERT_TRUE(label.has_value()) << qPrintable(legend);
        const CellPos picture = BuiltContent::rightOf(sheet, *label);
        EXPECT_TRUE(BuiltContent::inside(sheet, picture.col, picture.row));
        // The picture cell right of each legend label must be inside the sheet and hold no text.
        EXPECT_TRUE(sheet.cell(picture.col, picture.row).text.isEmpty());
    }
    // Day d of month m is column d + 1, row m + 3.
    for (int month = 1; month <= 12; ++month) {
        // Column 1 of rows 4 to 15 holds the month labels, e.g. row 5 reads 2月.
        EXPECT_EQ(sheet.cell(1, month + 3).text, u"%1月"_s.arg(month));
        for (int day = 1; day <= 31; ++day) {
            EXPECT_TRUE(BuiltContent::inside(sheet, day + 1, month + 3));
            // Every day cell must be a single unmerged cell without a note.
            EXPECT_TRUE(sheet.mergeRange(day + 1, month + 3).isSingleCell());
            EXPECT_TRUE(sheet.cell(day + 1, month + 3).note.isEmpty());
        }
    }
    // Row 3 holds the day numbers: column 2 reads 1 and column 32 reads 31.
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(sheet.cell(day + 1, 3).text, QString::number(day));
}

TEST(ProgramDirectory, TwoBuildsLayOutTheSameBytes)
{
    QTemporaryDir first;
    QTemporaryDir second;
    for (const QTemporaryDir *dir : {&first, &second}) {
        QProcess builder;
        // TESSEL_CONTENT_BUILDER and TESSEL_CONTENT_DIR are build-time macros naming the builder
        // executable and the content sources; each run writes into its own empty folder.
        builder.start(QStringLiteral(TESSEL_CONTENT_BUILDER),
                      {QStringLiteral(TESSEL_CONTENT_DIR), dir->path()});
        // Each build gets two minutes; a timeout or a nonzero exit stops the test with the
        // builder's error output.
        ASSERT_TRUE(builder.waitForFinished(120000));
        ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().constData();
    }
    const auto a = digestTree(first.path());
    const auto b = digestTree(second.path());
    // More than 20 files must be laid out, so an empty or nearly empty output cannot pass as
    // identical.
    EXPECT_GT(a.size(), 20);
    EXPECT_EQ(a.keys(), b.keys());
    for (auto it = a.begin(); it != a.end(); ++it)
        EXPECT_EQ(it.value(), b.value(it.key())) << qPrintable(it.key());
}

// A source mistake must stop the build with a message naming it, never ship a broken template.
TEST(ProgramDirectory, BuilderRefusesBrokenSources)
{
    // from must occur verbatim in file; replacing it with to must make the builder exit nonzero
    // with message somewhere in its standard error.
    struct Case
    {
        QString file;
        QString from;
        QString to;
        QString message;
    };
    // The cases edit a bound item name, a parent code, JSON syntax with a doubled comma, a column
    // name, the order of a gb pair, and a cell position turned into a range.
    const QList<Case> cases = {
        {u"forms/records/工程报验申请表.json"_s, u"\"bind\": \"监理单位\""_s, u"\"bind\": \"不存在的项目\""_s,
         u"不存在的项目"_s},
        {u"templates/土建/建筑工程质量验收资料.json"_s, u"\"under\": \"010501\""_s,
         u"\"under\": \"059999\""_s, u"059999"_s},
        {u"forms/lot/模板安装.json"_s, u"\"layout\": \"lot\","_s, u"\"layout\": \"lot\",,"_s,
         u"模板安装.json"_s},
        {u"forms/records/分项工程质量验收记录.json"_s, u"\"pise_StartRow\""_s, u"\"pise_NoSuchColumn\""_s,
         u"pise_NoSuchColumn"_s},
        {u"forms/lot/钢筋加工.json"_s, u"\"gb\": [\n    10,\n    -10\n   ]"_s, u"\"gb\": [-10, 10]"_s,
         u"受力钢筋沿长度方向的净尺寸"_s},
        {u"special/施工日志.json"_s, u"\"at\": \"A4\""_s, u"\"at\": \"A4:Z99\""_s, u"A4:Z99"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.file));
        QTemporaryDir content;
        QTemporaryDir program;
        // Each case copies the whole content tree, so one edit never reaches the next case or the
        // shared sources.
        ASSERT_TRUE(copyTree(QStringLiteral(TESSEL_CONTENT_DIR), content.path()));
        QFile file(content.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // The source must still contain the from text; otherwise the replace would change nothing
        // and the case would test the unedited sources.
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        QProcess builder;
        builder.start(QStringLiteral(TESSEL_CONTENT_BUILDER), {content.path(), program.path()});
        ASSERT_TRUE(builder.waitForFinished(120000));
        // Any nonzero exit counts, but standard error must name the edited item.
        EXPECT_NE(builder.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(builder.readAllStandardError()).contains(c.message));
    }
}

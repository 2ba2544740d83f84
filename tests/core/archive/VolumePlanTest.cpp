// The volume plan: grouping, the split at the page limit, contents pages, storage.
#include "core/archive/VolumePlan.h"
#include "../exchange/ExchangeProject.h"
#include "core/archive/ArchivePlanner.h"
#include "core/archive/VolumeContents.h"
#include "core/archive/VolumeSheets.h"
#include "core/archive/VolumeStore.h"
#include "core/store/NodeStore.h"
#include "core/store/ProjectWizard.h"
#include "core/table/CellBindings.h"
#include "core/table/NumberingStore.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// nodeId and name are both the given name, so the tests can compare volumes by name alone.
ArchiveVolume::Document doc(const QString &name, int pages)
{
    ArchiveVolume::Document document;
    document.nodeId = name;
    document.name = name;
    document.pages = pages;
    return document;
}

// The page column of the contents, built with an empty responsible body.
QStringList pagesColumn(const ArchiveVolume &volume)
{
    QStringList pages;
    for (const VolumeContents::Row &row : VolumeContents::rows(volume, {}))
        pages << row.pages;
    return pages;
}

QStringList names(const ArchiveVolume &volume)
{
    QStringList list;
    for (const ArchiveVolume::Document &document : volume.documents)
        list << document.name;
    return list;
}

} // namespace

TEST(VolumePlan, SplitsBeforeTheDocumentThatWouldPassTheLimit)
{
    struct Case
    {
        QList<int> pages;
        int limit;
        QList<QStringList> volumes;
    };
    // Traces: 3 + 2 = 5 fits a limit of 5, and adding 4 would make 9, so d2 starts a new volume.
    // With 2, 7, 1 the 7 can't join the 2, and the 1 can't join the 7. Two documents of 5 pages
    // each fill one volume each.
    const QList<Case> cases = {
        {{3, 2, 4}, 5, {{u"d0"_s, u"d1"_s}, {u"d2"_s}}},
        {{3, 2, 4}, 9, {{u"d0"_s, u"d1"_s, u"d2"_s}}},
        // A document longer than the limit is not cut: it gets a volume of its own.
        {{2, 7, 1}, 5, {{u"d0"_s}, {u"d1"_s}, {u"d2"_s}}},
        {{5, 5}, 5, {{u"d0"_s}, {u"d1"_s}}},
    };
    for (const Case &c : cases) {
        VolumePlan::Group group{u"主体结构"_s, {}};
        for (int i = 0; i < c.pages.size(); ++i)
            group.documents << doc(u"d%1"_s.arg(i), c.pages[i]);
        VolumePlan::Defaults defaults;
        defaults.projectName = u"一号楼"_s;
        const QList<ArchiveVolume> volumes = VolumePlan::fromGroups({group}, defaults, c.limit);
        ASSERT_EQ(volumes.size(), c.volumes.size()) << c.limit;
        for (int v = 0; v < volumes.size(); ++v) {
            EXPECT_EQ(names(volumes[v]), c.volumes[v]);
            // A volume may exceed the limit only when its first document alone is longer than the
            // limit.
            EXPECT_LE(volumes[v].pageCount(), std::max(c.limit, volumes[v].documents.first().pages));
            // The title is the project name, then the group. The "（n）" suffix is added only when
            // the group spans more than one volume.
            EXPECT_EQ(volumes[v].title,
                      volumes.size() == 1 ? u"一号楼 主体结构"_s : u"一号楼 主体结构（%1）"_s.arg(v + 1));
        }
    }
}

TEST(VolumePlan, ContentsPagesStartAtOneInEveryVolumeAndCloseWithARange)
{
    VolumePlan::Group group{u"地基"_s,
                            {doc(u"a"_s, 1), doc(u"b"_s, 2), doc(u"c"_s, 3), doc(u"d"_s, 2), doc(u"e"_s, 1)}};
    // Limit 6: a, b and c total 1 + 2 + 3 = 6 pages. d and e (3 pages) start volume 2.
    const QList<ArchiveVolume> volumes = VolumePlan::fromGroups({group}, {}, 6);
    ASSERT_EQ(volumes.size(), 2);
    // Each row shows its first page; only the last row shows a range. b covers pages 2–3 but shows
    // "2". c, the last, shows "4-6".
    EXPECT_EQ(pagesColumn(volumes[0]), (QStringList{u"1"_s, u"2"_s, u"4-6"_s}));
    // d covers pages 1–2. e is the single page 3.
    EXPECT_EQ(pagesColumn(volumes[1]), (QStringList{u"1"_s, u"3"_s})) << "numbering restarts per volume";
    const QList<VolumeContents::Row> rows = VolumeContents::rows(volumes[0], u"甲公司"_s);
    EXPECT_EQ(rows[1].firstPage, 2);
    EXPECT_EQ(rows[1].lastPage, 3);
    // The order field counts from 1. The responsible name passed to rows() fills every row.
    EXPECT_EQ(rows[2].order, 3);
    EXPECT_EQ(rows[2].responsible, u"甲公司"_s);
    // A last document of one page shows its single page, not "6-6".
    const QList<ArchiveVolume> one =
        VolumePlan::fromGroups({{u"x"_s, {doc(u"a"_s, 2), doc(u"b"_s, 1)}}}, {}, 200);
    // b, 1 page after a's 2, sits on page 3.
    EXPECT_EQ(pagesColumn(one[0]), (QStringList{u"1"_s, u"3"_s}));
}

TEST(VolumePlan, DefaultsComeFromTheProjectInformation)
{
    const QList<ProjectInfoItem> information = {{u"工程名称"_s, u"一号楼"_s, {}},
                                                {u"施工单位"_s, u"甲建设"_s, {}},
                                                {u"监理单位"_s, u"乙监理"_s, {}},
                                                {u"建设单位"_s, u"丙开发"_s, {}},
                                                {u"密级"_s, u"内部"_s, {}}};
    // Items are looked up by their labels. No label here matches the retention field, so it stays
    // empty.
    const VolumePlan::Defaults defaults = VolumePlan::defaults(information);
    EXPECT_EQ(defaults.projectName, u"一号楼"_s);
    EXPECT_EQ(defaults.compiler, u"甲建设"_s);
    EXPECT_EQ(defaults.secrecy, u"内部"_s);
    EXPECT_EQ(defaults.retention, QString());
    // Three bodies are given: the first two are joined with 、 and the rest replaced by 等.
    EXPECT_EQ(defaults.responsible, u"甲建设、乙监理等"_s) << "at most two bodies, then 等";
    // The date is reduced to its digits, and any time part is dropped.
    EXPECT_EQ(VolumeContents::dateText(u"2026-12-13T08:30:00"_s), u"20261213"_s);
    EXPECT_EQ(VolumeContents::dateText(u"2026-12-13"_s), u"20261213"_s);
}

namespace {

// Compared with the builder's sample, this adds a hidden table (已删) and a table directly under the
// root (根下表格).
class ArchivePlanTest : public ExchangeProject
{
protected:
    void openSample()
    {
        open({{u"001"_s, u"样板工程"_s, 0},
              {u"001001"_s, u"地基与基础"_s, 0},
              {u"001001001"_s, u"一页"_s, 2, true, {}, document({u"A"_s})},
              {u"001001002"_s, u"两页"_s, 2, true, {}, document({u"B"_s, u"B"_s})},
              {u"001001003"_s, u"三页"_s, 2, true, {}, document({u"C"_s, u"C"_s, u"C"_s})},
              {u"001002"_s, u"主体结构"_s, 0},
              {u"001002001"_s, u"钢筋"_s, 2, true, {}, document({u"D"_s, u"D"_s})},
              {u"001002002"_s, u"已删"_s, 2, false, {}, document({u"E"_s})},
              {u"001003"_s, u"根下表格"_s, 2, true, {}, document({u"F"_s})}});
    }
};

} // namespace

TEST_F(ArchivePlanTest, DefaultPlanIsOneVolumePerDirectoryBelowTheRootWithMeasuredPages)
{
    openSample();
    const ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    // No plan has been saved yet, so the default one is returned.
    EXPECT_FALSE(plan.stored);
    EXPECT_TRUE(plan.failed.isEmpty());
    // One volume each for the two directories, and one for the root's own table.
    ASSERT_EQ(plan.volumes.size(), 3);
    EXPECT_EQ(names(plan.volumes[0]), (QStringList{u"一页"_s, u"两页"_s, u"三页"_s}));
    EXPECT_EQ(names(plan.volumes[1]), (QStringList{u"钢筋"_s})) << "a hidden table is in no volume";
    EXPECT_EQ(names(plan.volumes[2]), (QStringList{u"根下表格"_s}))
        << "a table below the root: the root's volume";
    EXPECT_EQ(plan.volumes[0].title, u"地基与基础"_s);
    EXPECT_EQ(plan.volumes[2].title, u"p"_s) << "the root carries the project file's name";
    // Pages from the paginator: one sheet of this form prints one page.
    EXPECT_EQ(pagesColumn(plan.volumes[0]), (QStringList{u"1"_s, u"2"_s, u"4-6"_s}));
    EXPECT_EQ(plan.volumes[1].pageCount(), 2);
}

// Trace at limit 3: 一页 + 两页 = 3 pages. 三页 (3) stands alone. Then 钢筋, then the root's table: 4
// volumes.
TEST_F(ArchivePlanTest, LimitSplitsAndTheStoredPlanComesBackAsSaved)
{
    openSample();
    DbConnection &db = session->connection();
    EXPECT_EQ(VolumeStore::pageLimit(db), VolumePlan::DefaultPageLimit);
    ASSERT_TRUE(VolumeStore::setPageLimit(db, 3));
    // A limit of 0 is refused, and the stored limit stays 3.
    EXPECT_FALSE(VolumeStore::setPageLimit(db, 0));
    EXPECT_EQ(VolumeStore::pageLimit(db), 3);
    ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    ASSERT_TRUE(plan.ok);
    ASSERT_EQ(plan.volumes.size(), 4);
    EXPECT_EQ(names(plan.volumes[0]), (QStringList{u"一页"_s, u"两页"_s}));
    EXPECT_EQ(names(plan.volumes[1]), (QStringList{u"三页"_s}));

    // The user moves a document and edits a cover; the stored plan wins over the default.
    plan.volumes[1].documents.prepend(plan.volumes[0].documents.takeLast());
    plan.volumes[1].fileCode = u"A1-02"_s;
    plan.volumes[1].filer = u"张三"_s;
    plan.volumes.removeLast();
    ASSERT_TRUE(VolumeStore::save(db, plan.volumes));
    const ArchivePlanner::Result again = ArchivePlanner::plan(*session);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_TRUE(again.stored);
    ASSERT_EQ(again.volumes.size(), 3);
    EXPECT_EQ(names(again.volumes[1]), (QStringList{u"两页"_s, u"三页"_s}));
    EXPECT_EQ(again.volumes[1].fileCode, u"A1-02"_s);
    EXPECT_EQ(again.volumes[1].filer, u"张三"_s);
    EXPECT_EQ(again.volumes[1].id, plan.volumes[1].id);
    // 两页 covers pages 1–2 and shows "1". 三页, the last, covers pages 3–5.
    EXPECT_EQ(pagesColumn(again.volumes[1]), (QStringList{u"1"_s, u"3-5"_s}));
    // The table whose volume was dropped is reported as unplaced, not put back into a volume.
    EXPECT_EQ(again.unplaced, QStringList{u"根下表格"_s});
}

TEST_F(ArchivePlanTest, NumberComesFromTheFormsNumberCells)
{
    openSample();
    DbConnection &db = session->connection();
    const QString id = NodeStore(db).resolve(u"001001002"_s);
    // A numbering run on the first sheet: row 3, from column 1, over three cells.
    NumberingRun run;
    run.sheet = 0;
    run.row = 3;
    run.startCol = 1;
    run.cells = 3;
    run.width = 1;
    ASSERT_TRUE(NumberingStore::replace(db, id, {run}));
    const ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    ASSERT_TRUE(plan.ok);
    // The second table among its siblings: "002" in three cells.
    EXPECT_EQ(plan.volumes[0].documents[1].number, u"002"_s);
    // The first table has no run stored, so it gets no number.
    EXPECT_EQ(plan.volumes[0].documents[0].number, QString());
}

TEST_F(ArchivePlanTest, DateIsTheLatestDateTheDateCellsShowElseTheEditDate)
{
    openSample();
    DbConnection &db = session->connection();
    NodeStore store(db);
    // Cells of the first sheet: (note, text) from column 1 of row 3 on.
    const auto form = [](const QList<QPair<QString, QString>> &cells) {
        Workbook book;
        book.setColCount(0, 6);
        book.setRowCount(0, 5);
        for (int i = 0; i < cells.size(); ++i) {
            book.setCellText(0, 1 + i, 3, cells[i].second);
            book.setCellNote(0, 1 + i, 3, cells[i].first);
        }
        return WorkbookCodec::encode(book.data());
    };
    const QString dateNote = u"date"_s;
    const QList<QPair<QString, QByteArray>> documents = {
        // two date cells: the later one is the document's date
        {u"001001001"_s, form({{dateNote, u"2025年03月07日"_s}, {dateNote, u"2025-3-9"_s}})},
        // a date cell still blank: the edit date
        {u"001001002"_s, form({{dateNote, CellBindings::blankDateText()}})},
        // a date in a cell that is no date cell does not count
        {u"001001003"_s, form({{QString(), u"2024年01月01日"_s}})},
    };
    for (const auto &[code, bytes] : documents)
        ASSERT_TRUE(store.setDocument(store.resolve(code), bytes, QDate(2026, 12, 1), false));

    const ArchivePlanner::Result plan = ArchivePlanner::plan(*session);
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    QStringList dates;
    for (const VolumeContents::Row &row : VolumeContents::rows(plan.volumes[0], {}))
        dates << row.date;
    // First: 3 March 9 is later than 3 March 7. Second: the blank date cell gives the edit date.
    // Third: the date is not in a date cell, so the edit date is used.
    EXPECT_EQ(dates, (QStringList{u"20250309"_s, u"20261201"_s, u"20261201"_s}));
    // The cover's span follows the same dates.
    EXPECT_EQ(VolumeSheets::fields(plan.volumes[0], 1, 1, QDate(2026, 12, 14)).value(u"起止日期"_s),
              u"20250309-20261201"_s);
}

TEST(ArchiveDate, DateCellTextsReadAsDates)
{
    // Year, month and day are read across several separators, and spaces around the numbers are
    // ignored. The blank date text, month 13, a missing day and plain words all give an invalid
    // date.
    const QList<QPair<QString, QDate>> cases = {
        {u"2025年03月07日"_s, QDate(2025, 3, 7)},
        {u" 2025 年 3 月 7 日 "_s, QDate(2025, 3, 7)},
        {u"2025/3/7"_s, QDate(2025, 3, 7)},
        {u"2025.03.07"_s, QDate(2025, 3, 7)},
        {CellBindings::blankDateText(), QDate()},
        {u"2025年13月01日"_s, QDate()},
        {u"2025年3月"_s, QDate()},
        {u"见附件"_s, QDate()},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ(CellBindings::readDate(text), date) << text.toStdString();
}

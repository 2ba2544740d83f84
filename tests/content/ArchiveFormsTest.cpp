// The bundled cover, contents and closing sheet of archive volumes fill as the volume builder
// expects.
#include "BuiltContent.h"

#include "core/archive/VolumeContents.h"
#include "core/archive/VolumeSheets.h"

#include <gtest/gtest.h>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Joins the text of every used cell of every sheet, one per line, so a single contains call
// searches the whole workbook.
QString allText(const WorkbookData &data)
{
    QString text;
    for (const Sheet &sheet : data.sheets)
        for (const CellPos &pos : sheet.usedCells())
            text += sheet.cell(pos.col, pos.row).text + u'\n';
    return text;
}

} // namespace

TEST(ArchiveForms, ShippedTemplatesFillEveryField)
{
    VolumeSheets::Templates templates;
    QString error;
    ASSERT_TRUE(VolumeSheets::load(BuiltContent::path(VolumeSheets::FolderName), &templates, &error))
        << error.toStdString();
    ArchiveVolume volume;
    volume.title = u"一号楼 地基与基础"_s;
    volume.fileCode = u"A1-001"_s;
    volume.filer = u"张三"_s;
    QList<VolumeContents::Row> rows;
    for (int i = 0; i < 30; ++i) {
        ArchiveVolume::Document document;
        document.name = u"表%1"_s.arg(i + 1);
        document.pages = 2;
        document.editDate = u"2026-12-13"_s;
        volume.documents.append(document);
    }
    // The fields describe volume 1 of 3, dated the day after the documents were edited.
    const auto fields = VolumeSheets::fields(volume, 1, 3, QDate(2026, 12, 14));
    WorkbookData cover = templates.cover;
    VolumeSheets::fill(cover, fields);
    WorkbookData closing = templates.closing;
    VolumeSheets::fill(closing, fields);
    const WorkbookData contents =
        VolumeSheets::contents(templates.contents, VolumeContents::rows(volume, u"甲建设"_s), fields);
    for (const WorkbookData *data : std::initializer_list<const WorkbookData *>{&cover, &closing, &contents})
        EXPECT_FALSE(allText(*data).contains(u"{{"_s)) << allText(*data).toStdString();
    EXPECT_TRUE(allText(cover).contains(u"A1-001"_s));
    EXPECT_TRUE(allText(cover).contains(u"共 3 卷"_s));
    // Thirty documents of two pages each give 30 pieces and 60 pages.
    EXPECT_TRUE(allText(closing).contains(u"本卷共 30 件 60 页"_s));
    // The date passed to fields must appear written without separators.
    EXPECT_TRUE(allText(closing).contains(u"20261214"_s)) << "the filer's date";
    // Thirty rows take a second contents page; the last row closes with its range.
    EXPECT_GE(contents.sheets.size(), 2);
    // The thirtieth document follows 29 × 2 = 58 pages, so its page range is 59-60.
    EXPECT_TRUE(allText(contents).contains(u"59-60"_s));
    EXPECT_TRUE(allText(contents).contains(u"表30"_s));
}

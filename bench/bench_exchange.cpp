// Exchange speed on typical forms: PDF export, .xlsx export and .xlsx import of 100 forms of
// about 60 rows x 20 columns with two pictures each, and painting one screen of a small form
// against one screen of a 65,535-row sheet.
//
//   bench_exchange                       run the benchmarks
//   bench_exchange --write-forms DIR     write the 100 forms as DIR/form-NNN.xlsx (for
//                                               bench/compare-libreoffice.sh) and exit
#include "core/workbook/PdfExporter.h"
#include "core/workbook/SheetPainter.h"
#include "core/workbook/WorkbookData.h"
#include "core/workbook/XlsxExporter.h"
#include "core/workbook/XlsxImporter.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// The number of forms built by forms(), and the number each export and import benchmark handles in
// one iteration.
constexpr int FormCount = 100;

// Encodes the image in the given Qt format into memory, without touching a file.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A photo-like JPEG (a site picture) and a red seal with transparency.
QList<QByteArray> pictures()
{
    QImage photo(480, 320, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient gradient(0, 0, 480, 320);
    gradient.setColorAt(0, QColor(90, 120, 160));
    gradient.setColorAt(1, QColor(200, 180, 140));
    p.fillRect(photo.rect(), gradient);
    // Forty coloured rectangles placed by modular steps; e.g. i = 10 gives a 30 x 22 rectangle at
    // (370, 230), inside the 480 x 320 photo.
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect((i * 37) % 460, (i * 53) % 300, 20 + i % 30, 12 + i % 20),
                   QColor::fromHsv((i * 29) % 360, 120, 200));
    p.end();
    // The seal starts fully transparent, so only the antialiased red ring has colour, which needs
    // the alpha channel that PNG keeps.
    QImage seal(160, 160, QImage::Format_ARGB32);
    seal.fill(Qt::transparent);
    QPainter s(&seal);
    s.setRenderHint(QPainter::Antialiasing);
    s.setPen(QPen(QColor(220, 20, 20), 6));
    s.drawEllipse(QRectF(6, 6, 148, 148));
    s.end();
    // In WorkbookData::images, index 0 is the JPEG photo and index 1 the PNG seal.
    return {encoded(photo, "JPG"), encoded(seal, "PNG")};
}

// An inspection-lot record: a merged title, a bordered body of 60 x 20 cells with Chinese and
// numeric texts, merged item names, a picture in a cell and a floating seal.
WorkbookData form(int number, const QList<QByteArray> &images)
{
    WorkbookData data;
    data.fonts = {u"宋体"_s, u"黑体"_s};
    data.palette = {qRgb(0, 0, 0), qRgb(230, 230, 230)};
    data.images = images;
    Sheet sheet(u"检验批%1"_s.arg(number), 21, 61);
    // Sized to fill one A4 portrait page, as forms are.
    for (int col = 1; col <= 20; ++col)
        sheet.setColumnWidth(col, col == 1 ? 70 : 32);
    // Row 1 is the taller title row: the sixty rows add up to 36 + 59 x 15 = 921 and the twenty
    // columns to 70 + 19 x 32 = 678.
    for (int row = 1; row <= 60; ++row)
        sheet.setRowHeight(row, row == 1 ? 36 : 15);
    Cell title;
    title.text = u"混凝土结构子分部工程 钢筋安装检验批质量验收记录 %1"_s.arg(number);
    title.format.font = 1;
    title.format.fontSize = 16;
    title.format.fontStyle = CellFormat::Bold;
    title.format.alignment = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
    sheet.setCell(1, 1, title);
    // Ranges here list first column, first row, last column, last row, matching setCell(col, row),
    // so the title spans columns 1 to 20 of row 1.
    sheet.merge(CellRange(1, 1, 20, 1));
    const QStringList items = {u"受力钢筋的品种、级别、规格和数量"_s, u"钢筋的连接方式"_s,
                               u"箍筋、横向钢筋"_s, u"绑扎钢筋网长、宽"_s, u"保护层厚度"_s};
    // Numbers lie between −9 and 9; e.g. row 3, column 2 gives (21 + 6) % 19 − 9 = −1.
    for (int row = 2; row <= 60; ++row) {
        for (int col = 1; col <= 20; ++col) {
            Cell cell;
            cell.format.font = 0;
            cell.format.fontSize = 9;
            for (BorderSide side : {BorderSide::Left, BorderSide::Top, BorderSide::Right, BorderSide::Bottom})
                cell.format.border(side) = {1, -1};
            // Column 1 cycles through the five item names by row / 6, e.g. row 8 gives index 1,
            // 钢筋的连接方式; elsewhere a number goes on every third row, "符合要求" goes in column 2 on the
            // remaining rows divisible by 5, and other cells stay empty but bordered.
            if (col == 1)
                cell.text = items[(row / 6) % items.size()];
            else if (row % 3 == 0)
                cell.text = QString::number((row * 7 + col * 3) % 19 - 9);
            else if (col == 2 && row % 5 == 0)
                cell.text = u"符合要求"_s;
            cell.format.wrap = col == 1;
            cell.format.alignment = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
            if (row == 2)
                cell.format.backColor = 1;
            sheet.setCell(col, row, cell);
        }
        // Column 1 is merged in blocks of six rows starting at rows 2, 8, …, 50; a block starting
        // at row 56 would end at row 61, past the last row, so it is not made.
        if (row % 6 == 2 && row + 5 <= 60)
            sheet.merge(CellRange(1, row, 1, row + 5));
    }
    Cell photo;
    photo.image = {0, CellImage::Fit, CellImage::Center, CellImage::Center};
    sheet.setCell(15, 50, photo);
    // The cell at (15, 50) that holds the picture becomes the top-left of a six-column, nine-row
    // block.
    sheet.merge(CellRange(15, 50, 20, 58));
    sheet.addFloatingImage({u"seal"_s, 1, 16, 54, 5, 5, 110, 110});
    data.sheets.append(sheet);
    return data;
}

QList<WorkbookData> forms()
{
    // Built on the first call and kept for the rest of the process; callers get a copy of the
    // list, which Qt shares implicitly rather than duplicating the forms.
    static const QList<WorkbookData> all = [] {
        const QList<QByteArray> images = pictures();
        QList<WorkbookData> list;
        for (int i = 1; i <= FormCount; ++i)
            list.append(form(i, images));
        return list;
    }();
    return all;
}

QString formPath(const QDir &dir, int index, const char *suffix)
{
    // Counts from 1 and pads to three digits, e.g. index 0 with "xlsx" gives form-001.xlsx.
    return dir.filePath(u"form-%1.%2"_s.arg(index + 1, 3, 10, QChar(u'0')).arg(QString::fromLatin1(suffix)));
}

bool writeXlsxForms(const QDir &dir)
{
    // Stops at the first form that fails and prints the exporter's message to standard error.
    const QList<WorkbookData> all = forms();
    for (int i = 0; i < all.size(); ++i) {
        QString error;
        if (!XlsxExporter::write(formPath(dir, i, "xlsx"), all[i], &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
    }
    return true;
}

void BM_PdfExport100Forms(benchmark::State &state)
{
    const QList<WorkbookData> all = forms();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        // Reset each iteration, so the pages counter covers one round of 100 forms.
        pages = 0;
        for (int i = 0; i < all.size(); ++i) {
            const PdfExporter::Result result =
                PdfExporter::write(formPath(QDir(dir.path()), i, "pdf"), all[i]);
            if (!result.ok)
                state.SkipWithError(qPrintable(result.error));
            pages += result.pageCount;
        }
    }
    state.counters["pages"] = pages;
    // An iteration-invariant rate multiplies 100 by the iteration count and divides by the
    // measured time, so 3 iterations in 1.5 s give 200 forms per second.
    state.counters["forms/s"] =
        benchmark::Counter(double(all.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_XlsxExport100Forms(benchmark::State &state)
{
    const QList<WorkbookData> all = forms();
    QTemporaryDir dir;
    for (auto _ : state) {
        for (int i = 0; i < all.size(); ++i) {
            QString error;
            if (!XlsxExporter::write(formPath(QDir(dir.path()), i, "xlsx"), all[i], &error))
                state.SkipWithError(qPrintable(error));
        }
    }
    state.counters["forms/s"] =
        benchmark::Counter(double(all.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_XlsxImport100Forms(benchmark::State &state)
{
    QTemporaryDir dir;
    // The files are written before the timed loop, so only reading is measured.
    if (!writeXlsxForms(QDir(dir.path()))) {
        state.SkipWithError("cannot write the forms");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < FormCount; ++i) {
            WorkbookData data;
            QString error;
            if (!XlsxImporter::read(formPath(QDir(dir.path()), i, "xlsx"), &data, &error))
                state.SkipWithError(qPrintable(error));
            benchmark::DoNotOptimize(data);
        }
    }
    state.counters["forms/s"] =
        benchmark::Counter(double(FormCount), benchmark::Counter::kIsIterationInvariantRate);
}

// One screen (about 1,000 x 700 px) of a form, and of a sheet of 65,535 rows scrolled to its end.
void BM_PaintScreen(benchmark::State &state)
{
    WorkbookData data = forms().first();
    // The form's screen: columns 1 to 20, rows 2 to 40.
    CellRange screen(1, 2, 20, 40);
    if (state.range(0)) {
        // The same 40 rows of form again at the very end of a full-height sheet.
        Sheet &sheet = data.sheets[0];
        sheet.setRowCount(Sheet::MaxRowCount);
        // If MaxRowCount is the 65,535 that the label names, first is 65,494, rows 2 to 41 are
        // copied to rows 65,495 to 65,534, and the screen covers those 40 rows.
        const int first = Sheet::MaxRowCount - 41;
        for (int row = 2; row <= 41; ++row)
            for (int col = 1; col <= 20; ++col)
                sheet.setCell(col, first + row - 1, sheet.cell(col, row));
        screen = CellRange(1, first + 1, 20, first + 40);
    }
    const SheetPainter painter(data);
    QImage image(1000, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        // Each iteration clears the image to white and opens a new painter, which goes out of
        // scope at the end of that iteration.
        QPainter p(&image);
        painter.paint(&p, 0, screen);
    }
    state.SetLabel(state.range(0) ? "65,535-row sheet" : "60-row form");
}

} // namespace

// Three fixed iterations each, since one iteration already handles all 100 forms.
BENCHMARK(BM_PdfExport100Forms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsxExport100Forms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsxImport100Forms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // A platform set in the environment is kept; only when none is set does the program run
    // offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Handled before benchmark::Initialize, so the benchmark library never parses these arguments;
    // the exit code is 0 only when the directory exists and all 100 files were written.
    if (argc == 3 && QByteArray(argv[1]) == "--write-forms") {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        if (!dir.mkpath(u"."_s))
            return 1;
        return writeXlsxForms(dir) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Open and save of a typical quality form: 60 rows x 20 columns of bordered, partly merged cells
// with texts, a few formulas and two pictures (a seal and a signature). Target: each under 2 ms.
// Saving is measured both ways: a scratch save (the per-node document in the temp folder, the
// save the program does most) and a durable save of a user's file, whose flush to disk takes
// whatever the disk takes. The in-memory encode and decode show how much is the codec.
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

constexpr int Columns = 20;
constexpr int Rows = 60;

QByteArray picture(int w, int h, bool round)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 20, 20), 4));
    if (round)
        p.drawEllipse(QRectF(4, 4, w - 8, h - 8));
    else
        p.drawPolyline(QPolygonF(
            {QPointF(5, h - 10), QPointF(w / 3.0, 10), QPointF(w / 2.0, h - 20), QPointF(w - 5, 15)}));
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, u"质检专用章"_s);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

WorkbookData typicalForm()
{
    WorkbookData data = WorkbookData::newWorkbook();
    Sheet &s = data.sheets[0];
    s.setColCount(Columns + 1);
    s.setRowCount(Rows + 1);
    const int song = data.fontIndex(u"宋体"_s);
    const int bound = data.colorIndex(qRgb(244, 235, 117));
    for (int row = 1; row <= Rows; ++row) {
        s.setRowHeight(row, 24);
        for (int col = 1; col <= Columns; ++col) {
            Cell c;
            c.format.font = song;
            c.format.fontSize = 10.5;
            c.format.alignment = CellFormat::AlignHCenter | CellFormat::AlignVCenter;
            for (CellBorder &b : c.format.sides)
                b.lineStyle = 1;
            if (col <= 3) {
                c.text = u"检验项目%1"_s.arg(row);
                c.inputKind = Cell::InputReadOnly;
            } else if (col % 4 == 0) {
                c.text = QString::number(row * 1.5 + col);
            } else if (row % 7 == 0) {
                c.note = u"工程名称"_s;
                c.format.backColor = bound;
            }
            s.setCell(col, row, c);
        }
        Cell sum = s.cell(Columns, row);
        sum.formula = u"=SUM(D%1:S%1)"_s.arg(row);
        s.setCell(Columns, row, sum);
        s.merge(CellRange(1, row, 3, row));
    }
    data.images.append(picture(160, 160, true));
    data.images.append(picture(240, 80, false));
    s.addFloatingImage({u"img0"_s, 0, 15, 50, 0, 0, 160, 160});
    Cell signature = s.cell(10, 58);
    signature.image = {1, CellImage::Fit, CellImage::Center, CellImage::Center};
    s.setCell(10, 58, signature);
    return data;
}

struct Fixture
{
    Fixture()
    {
        path = dir.filePath(u"form.cll"_s);
        // Saved through a workbook, as the program does, so formula results are current.
        Workbook wb;
        wb.load(typicalForm());
        wb.save(path);
    }
    QTemporaryDir dir;
    QString path;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_Open(benchmark::State &state)
{
    Workbook wb;
    for (auto _ : state)
        if (!wb.open(fixture().path))
            state.SkipWithError("open failed");
    state.counters["cells"] = wb.sheet(0).storedCellCount();
}

void save(benchmark::State &state, SafeFile::Durability durability)
{
    Workbook wb;
    wb.open(fixture().path);
    const QString target = fixture().dir.filePath(u"saved.cll"_s);
    for (auto _ : state)
        if (!wb.save(target, nullptr, durability))
            state.SkipWithError("save failed");
    state.counters["bytes"] = double(QFileInfo(target).size());
}

void BM_SaveScratch(benchmark::State &state)
{
    save(state, SafeFile::Scratch);
}

void BM_SaveDurable(benchmark::State &state)
{
    save(state, SafeFile::Durable);
}

void BM_Encode(benchmark::State &state)
{
    const WorkbookData data = typicalForm();
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkbookCodec::encode(data));
}

void BM_Decode(benchmark::State &state)
{
    const QByteArray bytes = WorkbookCodec::encode(typicalForm());
    for (auto _ : state) {
        WorkbookData data;
        if (!WorkbookCodec::decode(bytes, &data, nullptr))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(data);
    }
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScratch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDurable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks(argc, argv);
}

// Painting one full screen of a 65,535-row sheet and scrolling through it. Target: under 16 ms a
// frame. Each frame scrolls the grid and renders its viewport into an image, as the screen would.
#include "core/workbook/Workbook.h"
#include "gui/workbook/CellGridView.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

using namespace tessel;

namespace {

struct Screen
{
    Workbook workbook;
    CellGridView view;
    QImage frame{1600, 900, QImage::Format_ARGB32_Premultiplied};

    Screen()
    {
        workbook.setRowCount(0, Sheet::MaxRowCount);
        workbook.setColCount(0, 21);
        // Every 7th row carries a filled, bordered, merged form line, so frames are not empty.
        workbook.undoStack()->beginMacro(QStringLiteral("fill"));
        for (int row = 1; row < Sheet::MaxRowCount; row += 7) {
            workbook.setCellText(0, 1, row, QStringLiteral("检验批 %1").arg(row));
            workbook.setCellText(0, 3, row, QString::number(row * 0.25));
        }
        CellBorder thin;
        thin.lineStyle = 1;
        for (BorderSide side : {BorderSide::Left, BorderSide::Top, BorderSide::Right, BorderSide::Bottom})
            workbook.setBorder(0, CellRange(1, 1, 20, 2000), side, thin);
        workbook.undoStack()->endMacro();
        view.resize(frame.size());
        view.setWorkbook(&workbook);
        view.show();
    }
};

void BM_ScrollFrame(benchmark::State &state)
{
    static Screen screen;
    QScrollBar *bar = screen.view.verticalScrollBar();
    const int step = bar->pageStep() / 3;
    int position = 0;
    for (auto _ : state) {
        position = (position + step) % std::max(1, bar->maximum());
        bar->setValue(position);
        QPainter painter(&screen.frame);
        screen.view.viewport()->render(&painter);
    }
    state.counters["rows"] = screen.workbook.rowCount(0) - 1;
}

BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runQtBenchmarks<QApplication>(argc, argv);
}

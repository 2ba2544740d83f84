#pragma once

#include "core/workbook/CellRange.h"
#include "core/workbook/MarkerFills.h"
#include "core/workbook/WorkbookData.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessel {

/**
 * One printed form under construction: a single-sheet workbook laid out cell by cell, plus what
 * the project database has to know about it (bound cells, numbering runs, standard-set rows).
 * The layouts (lot forms, grid forms, the diary and weather sheets) fill it; the project builder
 * turns its records into rows. Every form is A4 with 宋体 as the base font.
 */
class FormSheet
{
public:
    struct Style
    {
        Style(double size = 0, bool bold = false, int align = 0, bool wrap = true, const QString &font = {})
            : size(size), bold(bold), align(align), wrap(wrap), font(font)
        {}
        double size; // points; 0 keeps the base size
        bool bold;
        int align; // CellFormat alignment bits; 0 = left and middle
        bool wrap;
        QString font; // empty keeps 宋体
    };
    struct Binding
    {
        int col = 0;
        int row = 0;
        QString item; // the project-information item name
    };
    struct NumberRun
    {
        int row = 0;
        int startCol = 0;
        int count = 0;
        int width = 1;
    };
    struct StandardRow
    {
        int row = 0;
        int startCol = 0;
        int endCol = 0;
        double gbUpper = 0;
        double gbLower = 0;
        double qbUpper = 0;
        double qbLower = 0;
        double gbRate = 100;
        double qbRate = 100;
        double errRate = 0;
        std::optional<double> over; // the over-deviation multiple, both standards
        int unit = 0;               // 0 construction unit, 1 supervision unit
        int pdCol = 0;
        int pdRow = 0;
        int groupCol = 0;
        int groupRow = 0;
    };

    static constexpr double BaseFontSize = 10;

    FormSheet(int colCount, int rowCount);

    WorkbookData &data() { return m_data; }
    Sheet &sheet() { return m_data.sheets[0]; }
    const Sheet &sheet() const { return m_data.sheets[0]; }
    int lastCol() const { return sheet().colCount() - 1; }
    int lastRow() const { return sheet().rowCount() - 1; }

    void setColumnWidths(const QList<int> &widths); // from column 1
    void setRowHeight(int row, int height);
    void setLandscape(bool landscape);

    // Writes text into the top-left cell of the range, merging it when it spans several cells.
    void put(const CellRange &range, const QString &text, const Style &style);
    void put(const CellRange &range, const QString &text);
    void put(int col, int row, const QString &text, const Style &style)
    {
        put(CellRange(col, row), text, style);
    }
    void setStyle(const CellRange &range, const Style &style);
    // Thin lines around and between every cell of the range (merged blocks stay whole).
    void grid(const CellRange &range, int lineStyle = 1);
    // A line around the range only.
    void box(const CellRange &range, int lineStyle = 1);
    void note(int col, int row, const QString &note);
    void setReadOnly(const CellRange &range);
    void checkBox(int col, int row, bool ticked);
    void backColor(const CellRange &range, QRgb rgb);

    // A value cell filled from project information: note = item name, the binding colour.
    void bind(int col, int row, const QString &item);
    // A date cell: note "date", the date colour, the blank date text.
    void dateCell(int col, int row);
    // Number cells: note "BH", bottom-left alignment, one digit each.
    void numberRun(int row, int startCol, int count, int width = 1);
    void addStandardRow(const StandardRow &row) { m_standardRows.append(row); }

    const QList<Binding> &bindings() const { return m_bindings; }
    const QList<NumberRun> &numberRuns() const { return m_numberRuns; }
    const QList<StandardRow> &standardRows() const { return m_standardRows; }

    // Gives every cell of the grid the base font, so screen and paper agree; call last.
    WorkbookData finish();

    static QRgb bindingColor() { return MarkerFills::ProjectInformation; }
    static QRgb dateColor() { return MarkerFills::Date; }

private:
    void edit(int col, int row, const std::function<void(Cell &)> &fn);
    void setBorder(int col, int row, BorderSide side, int lineStyle);

    WorkbookData m_data;
    QList<Binding> m_bindings;
    QList<NumberRun> m_numberRuns;
    QList<StandardRow> m_standardRows;
};

} // namespace tessel

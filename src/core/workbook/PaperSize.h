#pragma once

#include <QPageSize>

namespace tessel {

/**
 * The paper codes of PrintSettings::paperSize and their meaning. The codes are the classic
 * page-size numbering in which 0 is A4 (then B5, Letter, Legal, Executive, A0, A1, A2, A3, A5,
 * ... Tabloid = 29); the QPageSize::PageSizeId numbers of Qt 6 differ (its 0 is Letter), so
 * convert through here, never by casting. Unknown codes mean A4. Also maps to and from the
 * paper numbers of Excel's page setup. Stateless.
 */
class PaperSize
{
public:
    static constexpr int A4 = 0;
    static constexpr int A3 = 8;

    static QPageSize::PageSizeId pageSizeId(int code);
    static int code(QPageSize::PageSizeId id); // A4's code for sizes without one
    static QPageSize pageSize(int code) { return QPageSize(pageSizeId(code)); }

    // Excel's paper number (9 = A4), 0 when Excel has none for it.
    static int excelPaper(int code);
    // Our code for an Excel paper number; A4 for an unknown number.
    static int fromExcelPaper(int excelPaper);
};

} // namespace tessel

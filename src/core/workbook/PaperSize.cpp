/*
 * Converts between our paper codes, Qt page-size ids and Excel paper numbers. Codes holds our
 * codes as positions and Excel holds pairs of a size and its number. Every conversion goes through
 * a Qt id, so unknown values settle on A4.
 */
#include "core/workbook/PaperSize.h"

#include <array>
#include <utility>

namespace tessel {

namespace {

// Index = our code.
constexpr std::array<QPageSize::PageSizeId, 30> Codes = {
    QPageSize::A4,      QPageSize::B5,  QPageSize::Letter, QPageSize::Legal,  QPageSize::Executive,
    QPageSize::A0,      QPageSize::A1,  QPageSize::A2,     QPageSize::A3,     QPageSize::A5,
    QPageSize::A6,      QPageSize::A7,  QPageSize::A8,     QPageSize::A9,     QPageSize::B0,
    QPageSize::B1,      QPageSize::B10, QPageSize::B2,     QPageSize::B3,     QPageSize::B4,
    QPageSize::B6,      QPageSize::B7,  QPageSize::B8,     QPageSize::B9,     QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE, QPageSize::Folio,  QPageSize::Ledger, QPageSize::Tabloid,
};

// Excel's paper numbers (ECMA-376 paperSize) for the sizes we have.
constexpr std::array<std::pair<QPageSize::PageSizeId, int>, 12> Excel = {{
    {QPageSize::Letter, 1},
    {QPageSize::Tabloid, 3},
    {QPageSize::Ledger, 4},
    {QPageSize::Legal, 5},
    {QPageSize::Executive, 7},
    {QPageSize::A3, 8},
    {QPageSize::A4, 9},
    {QPageSize::A5, 11},
    {QPageSize::B4, 12},
    {QPageSize::B5, 13},
    {QPageSize::Folio, 14},
    {QPageSize::Comm10E, 20},
}};

} // namespace

QPageSize::PageSizeId PaperSize::pageSizeId(int code)
{
    // Codes outside 0..29 give A4.
    return code >= 0 && code < int(Codes.size()) ? Codes[size_t(code)] : QPageSize::A4;
}

int PaperSize::code(QPageSize::PageSizeId id)
{
    for (size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i] == id)
            return int(i);
    // A Qt size that Codes lacks gives A4's code.
    return A4;
}

int PaperSize::excelPaper(int code)
{
    // An unknown code counts as A4, so code 99 gives 9; code 5 (A0) has no Excel number and gives
    // 0.
    const QPageSize::PageSizeId id = pageSizeId(code);
    for (const auto &[size, number] : Excel)
        if (size == id)
            return number;
    return 0;
}

int PaperSize::fromExcelPaper(int excelPaper)
{
    // Excel number 8 gives A3 and so code 8; an unknown number falls through to A4.
    for (const auto &[size, number] : Excel)
        if (number == excelPaper)
            return code(size);
    return A4;
}

} // namespace tessel

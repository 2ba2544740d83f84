#pragma once

// Shared by the import tests: the corpus of real Excel files made by other programs, and lookups
// by Excel cell names.

#include "core/workbook/CellName.h"
#include "core/workbook/WorkbookData.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tessel::test {

inline QString corpusFile(const char *name)
{
    return QStringLiteral(TESSEL_SHARED_DIR "/testdata/") + QString::fromUtf8(name);
}

// A corpus file read by an importer (XlsImporter, XlsxImporter, ...); a failed read fails the test.
template <typename Importer> WorkbookData imported(const char *name)
{
    WorkbookData data;
    QString error;
    EXPECT_TRUE(Importer::read(corpusFile(name), &data, &error)) << name << ": " << error.toStdString();
    return data;
}

inline QStringList labels(const WorkbookData &data)
{
    QStringList out;
    for (const Sheet &sheet : data.sheets)
        out.append(sheet.label());
    return out;
}

inline CellPos position(const char *name)
{
    const std::optional<CellPos> pos = CellName::parse(QString::fromLatin1(name));
    EXPECT_TRUE(pos.has_value()) << name;
    return pos.value_or(CellPos{1, 1});
}

inline const Cell &cellAt(const WorkbookData &data, int sheet, const char *name)
{
    static const Cell empty;
    if (sheet < 0 || sheet >= data.sheets.size()) {
        ADD_FAILURE() << "no sheet " << sheet;
        return empty;
    }
    const CellPos pos = position(name);
    return data.sheets[sheet].cell(pos.col, pos.row);
}

// The RGB of a palette index, or 0 for none (-1).
inline QRgb rgbOf(const WorkbookData &data, int index)
{
    return index >= 0 && index < data.palette.size() ? data.palette[index] & 0xffffff : 0;
}

inline QString fontOf(const WorkbookData &data, const Cell &cell)
{
    return cell.format.font >= 0 && cell.format.font < data.fonts.size() ? data.fonts[cell.format.font]
                                                                         : QString();
}

} // namespace tessel::test

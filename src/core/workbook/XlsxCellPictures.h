#pragma once

#include "core/workbook/XlsxPackage.h"

#include <QHash>
#include <QString>

namespace tessel {

/**
 * Pictures placed in cells (Excel's "place in cell"), which the file stores as rich values: a
 * cell carries vm="n", and n leads through xl/metadata.xml and the xl/richData parts to an image
 * part. Without this the cell shows only its cached "#VALUE!". Reads the chain once per file;
 * a missing or malformed part simply yields fewer pictures. Stateless.
 */
class XlsxCellPictures
{
public:
    // Image part name by the cells' vm number (1-based), for every picture the chain resolves.
    static QHash<int, QString> read(const XlsxPackage &package,
                                    const QHash<QString, XlsxPackage::Relationship> &workbookRels);
};

} // namespace tessel

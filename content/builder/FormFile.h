#pragma once

#include "FormSheet.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace tessel {

/**
 * A form source file (JSON) and the sheet laid out from it. "layout": "lot" selects the
 * inspection-lot layout, anything else the grid layout. The description stays available for
 * what the project database needs beyond the sheet (code, settings rows of marked templates).
 */
class FormFile
{
public:
    // overrides replace keys of the description before the layout runs (a form placed twice).
    bool load(const QString &path, const QJsonObject &overrides, QString *error);
    bool load(const QString &path, QString *error) { return load(path, {}, error); }

    const QJsonObject &description() const { return m_description; }
    FormSheet &sheet() { return *m_sheet; }
    bool isLot() const { return m_lot; }

    // Reads a JSON object from a file; false with a reason naming the file.
    static bool readJson(const QString &path, QJsonObject *out, QString *error);

private:
    QJsonObject m_description;
    std::unique_ptr<FormSheet> m_sheet;
    bool m_lot = false;
};

} // namespace tessel

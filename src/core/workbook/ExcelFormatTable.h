#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace tessel {

/**
 * The number formats of an Excel file as both readers collect them: the custom format codes by
 * id, and the format id of each cell style (xf) in file order. Answers whether a style shows a
 * date and how a serial number reads under it.
 */
class ExcelFormatTable
{
public:
    void clear();
    void addCode(int id, const QString &code) { m_codes.insert(id, code); }
    // The next cell style uses format id.
    void addStyle(int id) { m_styleFormats.append(id); }

    int formatId(int xf) const;
    QString formatCode(int xf) const { return m_codes.value(formatId(xf)); }
    bool isDateTime(int xf) const;
    // The code a number under the style is shown with (the custom code, or the built-in one's);
    // empty for General.
    QString displayCode(int xf) const;
    // The date text of a serial number under the style; empty when the style is no date or the
    // number is no valid date.
    QString dateText(int xf, double serial, bool date1904) const;

private:
    QHash<int, QString> m_codes;
    QList<int> m_styleFormats;
};

} // namespace tessel

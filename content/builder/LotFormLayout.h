#pragma once

#include "FormSheet.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace tessel {

/**
 * Lays out an inspection-lot record (检验批质量验收记录) from its readable description: the title
 * with the form code and number cells, the header bound to project information, the capacity
 * and location cells, one sheet row per checked item or allowance with ten measured cells, and
 * the two parties' conclusion blocks. Every allowance becomes a standard-set row for each party.
 *
 * The description (JSON): title, formCode, division, subItem, basis, acceptance, source (the
 * standard, edition and table the items and allowances come from), optional over
 * (over-deviation multiple), switches (column titles of a tick-one group) and ticked (the column
 * ticked at first, 0 unless given), partColumns (2 to 4 of the item columns for part texts, 3
 * unless given), and the lists main and general of items
 * {name, req, parts | gb, qb, rate, over, note}. An item without gb is printed with an empty
 * check column and gets no standard-set row; its note says why when the standard has a number
 * the form cannot check (a formula, a bound only on one side, an unconfirmed value).
 */
class LotFormLayout
{
public:
    static constexpr int ColumnCount = 26;
    static constexpr int MeasuredStart = 14; // N
    static constexpr int MeasuredCount = 10;

    // The laid-out sheet, or null with a reason when the description is incomplete or malformed.
    static std::unique_ptr<FormSheet> build(const QJsonObject &form, QString *error);
};

} // namespace tessel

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
 * The description (JSON): title, formCode, division, subItem, basis, acceptance, optional over
 * (over-deviation multiple) and switches (column titles of a tick-one group), and the lists
 * main and general of items {name, req, parts | gb, qb, rate, over}.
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

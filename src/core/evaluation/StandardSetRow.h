#pragma once

#include <QString>

#include <optional>

namespace tessel {

/**
 * One row of a node's standard set (`zl_StandardSet`): one horizontal run of measured cells, the
 * deviations and pass rates allowed under the national (GB) and enterprise (QB) standard, the
 * party whose check it is and where the verdict goes.
 *
 * Values are optional because the store keeps NULLs apart from zeros: the editor shows an empty
 * unit or verdict position as 0, a copy fills empty values with defaults, and an import stores
 * empty values as NULL. Readers that compute take `value_or(0)`.
 */
struct StandardSetRow
{
    QString id;     // stse_StandardSetID
    QString nodeId; // stse_ManagerInfoID
    std::optional<int> order;
    std::optional<int> groupRow;
    std::optional<int> groupCol;
    std::optional<int> sheet;
    std::optional<int> row;
    std::optional<int> startCol;
    std::optional<int> endCol;
    std::optional<double> gbRate;
    std::optional<double> qbRate;
    std::optional<double> errRate;
    std::optional<double> gbOver;
    std::optional<double> qbOver;
    std::optional<double> gbHyper;
    std::optional<double> gbUnder;
    std::optional<double> qbHyper;
    std::optional<double> qbUnder;
    std::optional<int> unit; // 0 construction unit, 1 supervision unit
    std::optional<int> pdRow;
    std::optional<int> pdCol;

    // The measured run under the standard in force.
    double upper(bool gb) const { return (gb ? gbHyper : qbHyper).value_or(0); }
    double lower(bool gb) const { return (gb ? gbUnder : qbUnder).value_or(0); }
    double rate(bool gb) const { return (gb ? gbRate : qbRate).value_or(0); }
    int party() const { return unit.value_or(0); }
    bool operator==(const StandardSetRow &) const = default;
};

/** The two parties that check an inspection lot. */
enum class Party { Construction = 0, Supervision = 1 };

} // namespace tessel

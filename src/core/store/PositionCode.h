#pragma once

#include <QString>

namespace tessel {

/**
 * Hierarchical position codes (`main_IdxCode`, `coin_IdxCode`): three decimal digits per level,
 * a child's code is its parent's code plus its order number in "000" form.
 */
class PositionCode
{
public:
    static constexpr int DigitsPerLevel = 3;
    static inline const QString RootParentId = QStringLiteral("00000000-0000-0000-0000-000000000000");

    // Parent code + order in at least three digits (a 1000th child gets four: codes are defined
    // for up to 999 children per parent).
    static QString child(const QString &parentCode, int order);
    // 0 for a top-level code (3 digits), 1 for its children, ...
    static int level(const QString &code) { return int(code.size()) / DigitsPerLevel - 1; }
};

} // namespace tessel

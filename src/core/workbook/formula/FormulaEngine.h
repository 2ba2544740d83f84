#pragma once

#include "core/workbook/formula/FormulaNode.h"
#include "core/workbook/formula/FormulaValue.h"

#include <QHash>
#include <QString>

#include <memory>

namespace tessel {

class Sheet;

/**
 * Computes the values of every formula cell of a sheet. Formulas are evaluated in dependency
 * order (no recursion, so long chains are safe); cells on a cycle, and cells that depend on one,
 * get #CYCLE!. Parsed formulas are cached by their text, so keep one engine per workbook.
 */
class FormulaEngine
{
public:
    // Values keyed by Sheet::key(col, row), one per formula cell.
    QHash<quint32, FormulaValue> calculate(const Sheet &sheet);

    std::shared_ptr<const FormulaNode> parsed(const QString &formula);

private:
    static constexpr int MaxCachedFormulas = 20000;
    QHash<QString, std::shared_ptr<const FormulaNode>> m_cache;
};

} // namespace tessel

/*
 * Recalculates a sheet's formula cells in dependency order and caches parsed formulas by their
 * text. calculate parses each formula through parsed, finds which other formula cells its
 * references and ranges touch, and keeps a count of unfinished precedents per cell plus a list of
 * dependents per cell. Cells with nothing pending are evaluated first through a SheetContext that
 * reads the results computed so far; each new result lowers its dependents' counts. Formulas whose
 * count never reaches zero end with #CYCLE!.
 */
#include "core/workbook/formula/FormulaEngine.h"

#include "core/workbook/Sheet.h"
#include "core/workbook/formula/FormulaContext.h"
#include "core/workbook/formula/FormulaEvaluator.h"
#include "core/workbook/formula/FormulaParser.h"

#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Cell reader for the evaluator: a computed result wins, other cells give their stored text as a
// value. It keeps references to the sheet and the results hash, so results inserted after
// construction are visible.
class SheetContext : public FormulaContext
{
public:
    SheetContext(const Sheet &sheet, const QHash<quint32, FormulaValue> &results)
        : m_sheet(sheet), m_results(results)
    {}

    bool isValidCell(int col, int row) const override { return m_sheet.isValidCell(col, row); }

    FormulaValue value(int col, int row) const override
    {
        const quint32 key = Sheet::key(col, row);
        const auto it = m_results.constFind(key);
        if (it != m_results.constEnd())
            return *it;
        const Cell &cell = m_sheet.cell(col, row);
        // A formula cell without a result yet sits on (or behind) a cycle.
        if (cell.hasFormula())
            return FormulaValue::error(u"#CYCLE!"_s);
        return FormulaValue::fromCellText(cell.text);
    }

    void forEachValue(const CellRange &range,
                      const std::function<void(const FormulaValue &)> &fn) const override
    {
        // Walk whichever is smaller: the range or the stored cells.
        if (qint64(range.columnCount()) * range.rowCount() <= m_sheet.storedCellCount()) {
            for (int row = range.row1; row <= range.row2; ++row)
                for (int col = range.col1; col <= range.col2; ++col)
                    emitValue(col, row, fn);
            return;
        }
        for (const CellPos &pos : m_sheet.usedCells())
            if (range.contains(pos.col, pos.row))
                emitValue(pos.col, pos.row, fn);
    }

private:
    void emitValue(int col, int row, const std::function<void(const FormulaValue &)> &fn) const
    {
        const FormulaValue v = value(col, row);
        if (v.type != FormulaValue::Type::Empty)
            fn(v);
    }

    const Sheet &m_sheet;
    const QHash<quint32, FormulaValue> &m_results;
};

// Appends every single reference and rectangular range of the tree, depth first; positions are not
// checked against the sheet here.
void collectReferences(const FormulaNode &node, QList<CellRange> *out)
{
    if (node.kind == FormulaNode::Kind::Reference)
        out->append(CellRange(node.ref1.col, node.ref1.row));
    else if (node.kind == FormulaNode::Kind::Range)
        out->append(CellRange(node.ref1.col, node.ref1.row, node.ref2.col, node.ref2.row));
    for (const FormulaNode &child : node.children)
        collectReferences(child, out);
}

} // namespace

// Nodes are shared, so a node stays alive for whoever holds it even after the cache is emptied.
std::shared_ptr<const FormulaNode> FormulaEngine::parsed(const QString &formula)
{
    auto it = m_cache.constFind(formula);
    if (it != m_cache.constEnd())
        return *it;
    // At the limit the whole cache is dropped rather than one entry, then the new parse is stored.
    if (m_cache.size() >= MaxCachedFormulas)
        m_cache.clear();
    auto node = std::make_shared<const FormulaNode>(FormulaParser::parse(formula));
    m_cache.insert(formula, node);
    return node;
}

QHash<quint32, FormulaValue> FormulaEngine::calculate(const Sheet &sheet)
{
    QHash<quint32, FormulaValue> results;
    const QList<CellPos> formulas = sheet.formulaCells();
    if (formulas.isEmpty())
        return results;

    // Keys of all formula cells, so references to plain value cells create no edges.
    QSet<quint32> isFormula;
    for (const CellPos &pos : formulas)
        isFormula.insert(Sheet::key(pos.col, pos.row));

    // Dependency graph between formula cells: an edge from each precedent to its dependents.
    QHash<quint32, QList<quint32>> dependents;
    QHash<quint32, int> pending;
    // Holding the shared nodes here keeps the raw pointers later put in nodeOf valid even if
    // parsed clears the cache during this loop.
    QList<std::shared_ptr<const FormulaNode>> nodes;
    nodes.reserve(formulas.size());
    for (const CellPos &pos : formulas) {
        const quint32 key = Sheet::key(pos.col, pos.row);
        nodes.append(parsed(sheet.cell(pos.col, pos.row).formula));
        QList<CellRange> refs;
        collectReferences(*nodes.last(), &refs);
        QSet<quint32> precedents;
        for (const CellRange &r : refs) {
            // A small range is walked cell by cell; a range larger than the formula count is
            // matched against the formula list instead. With 10 formulas, A1:B3 (6 cells) is
            // walked, A1:Z1000 is not.
            if (qint64(r.columnCount()) * r.rowCount() <= formulas.size()) {
                for (int row = r.row1; row <= r.row2; ++row)
                    for (int col = r.col1; col <= r.col2; ++col)
                        if (col >= 0 && col < Sheet::MaxColumnCount && row >= 0 && row < Sheet::MaxRowCount &&
                            isFormula.contains(Sheet::key(col, row)))
                            precedents.insert(Sheet::key(col, row));
            } else {
                for (const CellPos &other : formulas)
                    if (r.contains(other.col, other.row))
                        precedents.insert(Sheet::key(other.col, other.row));
            }
        }
        // Precedents is a set, so A1+A1 counts A1 once and gets one decrement. A formula that
        // reads its own cell counts itself and so never reaches zero.
        pending[key] = int(precedents.size());
        for (quint32 p : precedents)
            dependents[p].append(key);
    }

    // Kahn's order: a formula is evaluated once all formulas it reads have values. What never
    // becomes ready is on a cycle or depends on one, and reads #CYCLE! through SheetContext.
    QHash<quint32, const FormulaNode *> nodeOf;
    for (qsizetype i = 0; i < formulas.size(); ++i)
        nodeOf.insert(Sheet::key(formulas[i].col, formulas[i].row), nodes[i].get());
    // Example: A1=1, B1=A1*2, C1=B1+A1 give pending 0, 1 and 2; evaluating A1 drops B1 to 0 and C1
    // to 1, then evaluating B1 drops C1 to 0.
    QList<quint32> ready;
    for (const CellPos &pos : formulas) {
        const quint32 key = Sheet::key(pos.col, pos.row);
        if (pending.value(key) == 0)
            ready.append(key);
    }
    // The context refers to results, so each evaluation sees every value inserted before it.
    const SheetContext context(sheet, results);
    // Indexed loop because ready grows while it is walked.
    for (qsizetype i = 0; i < ready.size(); ++i) {
        const quint32 key = ready[i];
        results.insert(key, FormulaEvaluator::evaluate(*nodeOf.value(key), context));
        for (quint32 d : dependents.value(key))
            if (--pending[d] == 0)
                ready.append(d);
    }
    // Formulas never released get #CYCLE! so that every formula cell has an entry in the result.
    for (const CellPos &pos : formulas) {
        const quint32 key = Sheet::key(pos.col, pos.row);
        if (!results.contains(key))
            results.insert(key, FormulaValue::error(u"#CYCLE!"_s));
    }
    return results;
}

} // namespace tessel

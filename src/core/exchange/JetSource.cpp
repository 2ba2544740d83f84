/*
 * Case-insensitive lookups over data already in memory: a column of a Table, and a whole table of
 * a MemoryJetSource.
 */
#include "core/exchange/JetSource.h"

namespace tessel {

QVariant JetSource::Table::value(int row, const QString &column) const
{
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).compare(column, Qt::CaseInsensitive) == 0)
            return row >= 0 && row < rows.size() ? rows.at(row).value(c) : QVariant();
    return {};
}

bool MemoryJetSource::read(const QString &table, Table &out, QString *error) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(table, Qt::CaseInsensitive) == 0) {
            out = m_tables.at(i);
            return true;
        }
    }
    if (error)
        *error = QStringLiteral("no table ") + table;
    return false;
}

} // namespace tessel

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tessel {

/**
 * What the foreign import reads of a Jet (Access) database: table names, a table's columns and
 * its rows. Values are QVariants: text as QString (Jet 3 text decoded from its ANSI code page),
 * numbers as int/double, long binary values as QByteArray, NULL as an invalid QVariant. An
 * interface so that the import's mapping is tested with a small source held in memory.
 */
class JetSource
{
public:
    struct Table
    {
        QStringList columns;
        QList<QVariantList> rows;
        // The value of `column` (without regard to case) in `row`; invalid when there is none.
        QVariant value(int row, const QString &column) const;
    };

    virtual ~JetSource() = default;
    virtual QStringList tables() const = 0;
    // The whole table; false with a text in `error` when it cannot be read.
    virtual bool read(const QString &table, Table &out, QString *error = nullptr) const = 0;
};

/** A JetSource held in memory (tests, and data already read). */
class MemoryJetSource : public JetSource
{
public:
    void add(const QString &name, const Table &table) { m_names << name, m_tables << table; }
    QStringList tables() const override { return m_names; }
    bool read(const QString &table, Table &out, QString *error = nullptr) const override;

private:
    QStringList m_names;
    QList<Table> m_tables;
};

} // namespace tessel

#pragma once

#include "core/evaluation/StandardSetRow.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/workbook/CellRange.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;
class Progress;
class Sheet;

/**
 * The standard set of one node as the editor's grid holds it: one line per row, in load order,
 * every value a text in its display form (bounds and rates as "0.######"). Each operation writes
 * the store at once and updates the lines as the grid must then show them; there is no save step.
 *
 * Failures leave the lines as the store has them: a line whose insert fails is not added, one
 * whose delete fails stays, values set by a position command are cleared again when their save
 * fails, and other changed values go back to their old texts. Nothing is shown; lastError() says
 * why. Saving converts the texts: whole-number columns round (empty or unreadable is 0), the others
 * read the number (empty or unreadable is 0); after a save the line shows what was stored.
 */
class StandardSetLines
{
public:
    // The line's values in grid order (the stored columns but order and identities).
    enum Column {
        GroupRow,
        GroupCol,
        SheetIndex,
        Row,
        StartCol,
        EndCol,
        GBRate,
        QBRate,
        ErrRate,
        GBOver,
        QBOver,
        GBHyper,
        GBUnder,
        QBHyper,
        QBUnder,
        Unit,
        PDRow,
        PDCol,
        ColumnCount
    };
    struct Line
    {
        QString id;
        QStringList texts; // ColumnCount texts
        QString text(Column column) const { return texts.value(column); }
        bool operator==(const Line &) const = default;
    };

    static QString caption(Column column);
    // The over multiples are kept but not shown.
    static bool isHidden(Column column) { return column == GBOver || column == QBOver; }
    static bool isWholeNumber(Column column);
    // "0.######": at most six decimals, no trailing zeros.
    static QString displayNumber(double value);

    explicit StandardSetLines(DbConnection &db);

    // Progress texts of the longer operations; null reports nowhere.
    void setProgress(Progress *progress) { m_progress = progress; }

    // Loads the node's set in editor order; false (no lines) when it cannot be read.
    bool load(const QString &nodeId);
    void clear();
    QString nodeId() const { return m_nodeId; }
    const QList<Line> &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    QString text(int line, Column column) const { return m_lines.value(line).text(column); }
    QString lastError() const { return m_error; }

    // The node's standard switch (true: GB).
    bool isGB() const;
    bool setGB(bool gb);

    // A value typed into the grid: the line is saved; on failure the old text comes back.
    bool edit(int line, Column column, const QString &text);
    // Saves one line as it stands; false when its row is gone or the statement failed.
    bool save(int line);

    // "添加": a new row on `sheet` with the three rates; it takes the party and verdict position
    // of the line before it. Returns the new line, or -1 when the insert failed.
    int append(int sheet, const QString &gbRate, const QString &qbRate, const QString &errRate);
    // "删除": the lines whose delete succeeded go. Returns how many went.
    int remove(QList<int> lines);
    // "多组位置": one update for all lines. Returns the line to focus next.
    int setGroupPosition(const QList<int> &lines, int row, int col);
    // The sheet rows of a selection that "单元格设置" hands out: of the rows whose cell in the
    // first column lies in a merged block taller than one row, only the first row of each block
    // inside the selection.
    static QList<int> handOutRows(const Sheet &sheet, const CellRange &selection);
    // "单元格设置": the rows go to the lines from `focused` down until either runs out. Returns
    // the line to focus next.
    int setCells(int focused, int sheetIndex, const Sheet &sheet, const CellRange &selection);
    // "评定位置". Returns the line to focus next.
    int setVerdictPosition(const QList<int> &lines, int row, int col);
    // A rate field changed (GBRate, QBRate or ErrRate): every line takes it.
    void setRate(Column column, const QString &value);
    // "国标=企标": every line's QB rate, over multiple and bounds take the GB values.
    void gbToQb();
    // "设置监理单位".
    void setSupervision(const QList<int> &lines);
    // "增加行列号": start and end column move right by `by`.
    void shiftColumns(const QList<int> &lines, int by);
    // "复制选中节点": new rows copied from the lines (in the order given), empty values filled
    // with defaults and the over multiples left out. Returns the new lines.
    QList<int> copy(const QList<int> &lines);
    // Every line's order becomes its place (from 1).
    bool renumber();

    // The lines as ".stse" records, and the reverse: records appended as new lines, then every
    // line stored again in one transaction. A failed import changes neither lines nor store.
    QList<QStringList> records() const;
    bool exportTo(const QString &path, QString *error = nullptr) const;
    bool importRecords(const QList<QStringList> &records);
    bool importFrom(const QString &path, QString *error = nullptr);

private:
    StandardSetRow rowOf(const Line &line) const;
    Line lineOf(const StandardSetRow &row) const;
    // Sets texts of one line and saves it; on failure `restore` (or the old texts) come back.
    bool change(int line, const QList<std::pair<Column, QString>> &values, bool clearOnFailure);
    int after(const QList<int> &lines) const;
    void begin(const QString &text, int maximum);
    void step();
    void end();

    DbConnection &m_db;
    StandardSetStore m_store;
    Progress *m_progress = nullptr;
    QString m_nodeId;
    QList<Line> m_lines;
    QString m_error;
};

} // namespace tessel

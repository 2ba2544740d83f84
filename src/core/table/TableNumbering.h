#pragma once

#include "core/table/NumberingRun.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;
class Workbook;

/**
 * Writes a table's number into its numbering runs. The number is the table's place among its
 * siblings (DocumentAccess::sequenceNumber); each cell of a run gets one digit, leading cells "0"
 * when the number is shorter than the run, the number cut after the run's length when it is
 * longer. Number cells get the note "BH" and left-bottom alignment; with numbering switched off
 * their texts are emptied and their notes left as they are.
 *
 * The project document applies it whenever a table is shown; export and printing of stored
 * tables call applyToNode() on each workbook they load, so every output carries the same number.
 */
class TableNumbering
{
public:
    static constexpr int NumberAlignment = 17; // left, bottom
    static const QString Note;                 // "BH"

    // The text of cell `index` (from 0) of a run of `cells` cells holding `number`.
    static QString cellText(const QString &number, int cells, int width, int index);
    // Every cell's text of such a run.
    static QStringList cellTexts(const QString &number, int cells, int width);

    // Writes `number` (or, when `on` is false, empty texts) into the runs; cells outside the
    // workbook are skipped. Returns the number of cells written.
    static int apply(Workbook &workbook, const QList<NumberingRun> &runs, const QString &number, bool on);
    // Applies a table's place among its siblings: nothing is written for a negative one while
    // numbering is on.
    static void applySequenceNumber(Workbook &workbook, const QList<NumberingRun> &runs, int sequenceNumber,
                                    bool on);
    // Reads the node's runs and applies `sequenceNumber` (nothing is written for a negative one
    // while numbering is on). False when the runs cannot be read.
    static bool applyToNode(const DbConnection &db, Workbook &workbook, const QString &nodeId,
                            int sequenceNumber, bool on);
    // Removes the cell pictures of the node's number cells, so that no picture covers a number;
    // the number of pictures removed.
    static int clearImages(const DbConnection &db, Workbook &workbook, const QString &nodeId);
};

} // namespace tessel

#pragma once

#include "core/evaluation/StandardSetRow.h"

#include <QList>
#include <QString>

namespace tessel {

class Progress;
class Workbook;

/** What one party's evaluation of an inspection lot found. */
struct LotVerdict
{
    bool evaluated = false; // false: the mark picture is missing, nothing was checked or written
    QString verdict;        // "合格", "不合格", "符合要求" or "不符合要求"
    QString capacity;       // the text beside "检验批容量", maybe empty
    Party party = Party::Construction;
    int sheet = 0; // the verdict cell
    int col = 0;
    int row = 0;
    int total = 0; // points counted, empty cells included
    int bad = 0;   // points outside the tolerance or not a number
};

/**
 * Checks the measured values of one party's standard-set rows against their tolerance, marks the
 * values outside it with the mark picture and writes the verdict into the verdict cell. Works on
 * any values, typed or generated. Empty cells count in the total but are neither good nor bad; a
 * value on a bound passes; a text that is no number is bad but gets no mark.
 */
class LotEvaluator
{
public:
    static const QString Pass;        // 合格
    static const QString Fail;        // 不合格
    static const QString Meets;       // 符合要求
    static const QString DoesNotMeet; // 不符合要求
    static const QString CapacityLabel;

    // `gb`: the standard in force; `construction`: the rows are the construction unit's;
    // `method`: the project's evaluation method (0 point by point; anything else counts nothing).
    static LotVerdict evaluate(Workbook &workbook, const QList<StandardSetRow> &rows, bool gb,
                               bool construction, int method, const QString &markPicture, Progress &progress);

    // The lot capacity: the text right of the first "检验批容量" cell of the current sheet
    // (column by column) that has such a text; empty when none has.
    static QString capacity(const Workbook &workbook);

    // The picture's place in the workbook's image list: a slot already holding the same picture
    // is reused, so repeated runs do not grow the list. -1 when the file is missing or no picture.
    static int markIndex(Workbook &workbook, const QString &path);
};

} // namespace tessel

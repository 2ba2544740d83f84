#pragma once

#include "core/workbook/CellPos.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tessel {

class Workbook;

/**
 * The concrete compressive-strength evaluation of a sheet whose cells are marked by notes:
 * "[Level]" the strength class, "[Data]" columns of measured strengths, "[A1]".."[A9]"
 * placeholders, "[F1]".."[F8]" formula markers (the formula is the note of the cell to the right
 * of the marker), "[R1]".."[R4]" relations and "[PDResult]" the verdict.
 *
 * Fewer than ten values use the non-statistical method, ten or more the statistical one; the
 * cells of the other method are cleared. Every write is one undo step of the workbook.
 */
class ConcreteEvaluator
{
public:
    static inline const QString NotConcreteFormMessage =
        QStringLiteral("当前表格不是混凝土强度评定表，不能进行混凝土评定");
    struct Result
    {
        enum class Status { Evaluated, NotConcreteForm, MissingClass, BadClass, NoValues };
        Status status = Status::Evaluated;
        QString message; // for the user when not evaluated
        bool statistical = false;
        int count = 0;
        int classValue = 0;
        long double mean = 0;
        long double deviation = 0; // S as used: rounded, at least 2.5; 0 without statistics
        long double minimum = 0;
        bool passed = false;
        QList<QPair<CellPos, QString>> writes; // every cell written, in order
    };

    static Result evaluate(Workbook &workbook, int sheet);
};

} // namespace tessel

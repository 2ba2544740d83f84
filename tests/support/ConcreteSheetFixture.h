#pragma once

#include "core/workbook/CellName.h"
#include "core/workbook/Workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel::test {

using namespace Qt::StringLiterals;

// An evaluation sheet laid out like a template: class in B2, values below B4 down to the
// read-only B26, placeholders in column D, formula markers in F (the [F1] marker merged over
// E2:F2), formulas in column G, relations in H2..H5 and the verdict in H7.
class ConcreteSheet
{
public:
    explicit ConcreteSheet(const QString &classText, const QList<double> &values)
    {
        workbook.setColCount(0, 10);
        workbook.setRowCount(0, 30);
        note(u"B2"_s, u"[Level]"_s, classText);
        note(u"B4"_s, u"[Data]"_s);
        for (int i = 0; i < values.size(); ++i)
            workbook.setCellText(0, 2, 5 + i, Cell::numberText(values.at(i)));
        workbook.setInputKind(0, CellRange(2, 26), Cell::InputReadOnly);
        workbook.setCellText(0, 2, 27, u"99"_s);  // below the read-only cell: not a value
        for (int i = 1; i <= 9; ++i)
            note(u"D%1"_s.arg(i + 1), u"[A%1]"_s.arg(i));
        workbook.mergeCells(0, CellRange(5, 2, 6, 2));
        note(u"E2"_s, u"[F1]"_s);
        const QStringList formulas = {u"[A1]"_s, u"[A5]+[A4]*[A2]"_s, u"[A3]"_s, u"[A6]*[A5]"_s,
                                      u"[A1]"_s, u"[A7]*[A5]"_s,      u"[A3]"_s, u"[A8]*[A5]"_s};
        for (int i = 2; i <= 8; ++i)
            note(u"F%1"_s.arg(i + 1), u"[F%1]"_s.arg(i));
        for (int i = 1; i <= 8; ++i)
            note(u"G%1"_s.arg(i + 1), formulas.at(i - 1));
        for (int i = 1; i <= 4; ++i)
            note(u"H%1"_s.arg(i + 1), u"[R%1]"_s.arg(i));
        note(u"H7"_s, u"[PDResult]"_s);
        workbook.resetHistory();
    }

    void note(const QString &name, const QString &note, const QString &text = {})
    {
        const CellPos pos = *CellName::parse(name);
        workbook.setCellNote(0, pos.col, pos.row, note);
        if (!text.isEmpty())
            workbook.setCellText(0, pos.col, pos.row, text);
    }
    QString text(const QString &name) const
    {
        const CellPos pos = *CellName::parse(name);
        return workbook.cell(0, pos.col, pos.row).text;
    }
    Workbook workbook;
};

} // namespace tessel::test

#pragma once

#include "core/workbook/CellFormat.h"
#include "core/workbook/CellImage.h"

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * Everything one cell holds: its content (text, formula, hidden note, tip, picture, drop-down
 * items), its behaviour (input and control kind) and its look (CellFormat). A plain value; a
 * default-constructed Cell is an empty cell, and a Sheet stores only cells that differ from it.
 *
 * The text is what the cell shows. For a formula cell the text is the formula's last result,
 * written by the workbook's recalculation; change the formula, not the text. The number of a cell
 * is derived from its text (0 when the text is not a number).
 */
struct Cell
{
    // Input kinds.
    static constexpr int InputNormal = 1;
    static constexpr int InputReadOnly = 5;
    // Control kinds.
    static constexpr int ControlNone = 0;
    static constexpr int ControlCheckBox = 3; // ticked when the text is "√"
    static constexpr int ControlDropDown = 4; // choices in listItems

    QString text;
    QString formula; // "=..." or empty
    QString note;    // hidden note, used by bindings and markers
    QString tip;     // shown when the mouse rests on the cell
    int inputKind = InputNormal;
    int controlKind = ControlNone;
    QStringList listItems; // choices of a drop-down cell
    CellImage image;
    CellFormat format;

    bool isEmpty() const { return *this == Cell(); }
    bool hasFormula() const { return !formula.isEmpty(); }
    bool isReadOnly() const { return inputKind == InputReadOnly; }
    double number() const;
    // True when the text reads as a number (decimal point ".", optional sign and exponent).
    bool isNumber() const;
    // Both at once: true and the number in *value when the text reads as one.
    bool readNumber(double *value) const;

    // The text a number is written as: up to 15 significant digits.
    static QString numberText(double value);

    bool operator==(const Cell &) const = default;
};

} // namespace tessel

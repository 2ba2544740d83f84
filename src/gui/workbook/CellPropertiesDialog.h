#pragma once

#include "core/workbook/Cell.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QPushButton;

namespace tessel {

class CellGridView;
class Workbook;

/**
 * The cell properties of the grid's current cell (font, size, style, colours, alignment, wrap,
 * shrink, borders, input kind, format code), applied to the whole selection as one undo step.
 */
class CellPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    CellPropertiesDialog(Workbook &workbook, const Cell &cell, QWidget *parent = nullptr);

    // Writes the dialog's values into a cell's format and kinds; borders only where changed.
    void applyTo(Cell &cell) const;

    QComboBox *fontBox() const { return m_font; }
    QDoubleSpinBox *sizeBox() const { return m_size; }
    QCheckBox *styleBox(int bit) const;
    QComboBox *horizontalBox() const { return m_horizontal; }
    QComboBox *verticalBox() const { return m_vertical; }
    QCheckBox *wrapBox() const { return m_wrap; }
    QCheckBox *readOnlyBox() const { return m_readOnly; }
    QComboBox *borderBox() const { return m_border; }

    // Shows the dialog for the grid's current cell and applies it to the selection.
    static bool edit(CellGridView *grid, QWidget *parent);

private:
    QPushButton *colourButton(const QString &caption, int colourIndex, QRgb *target);

    Workbook &m_workbook;
    Cell m_cell;
    QComboBox *m_font = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QList<QCheckBox *> m_styles;
    QRgb m_textColour = 0;
    QRgb m_backColour = 0;
    bool m_hasTextColour = false;
    bool m_hasBackColour = false;
    QComboBox *m_horizontal = nullptr;
    QComboBox *m_vertical = nullptr;
    QCheckBox *m_wrap = nullptr;
    QCheckBox *m_shrink = nullptr;
    QCheckBox *m_readOnly = nullptr;
    QComboBox *m_border = nullptr;
    QSpinBox *m_format = nullptr;
};

} // namespace tessel

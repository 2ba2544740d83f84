#pragma once

#include <QDialog>

class QLineEdit;

namespace tessel {

class CellGridView;

/**
 * The formula of the grid's current cell ("公式"), or, as the fill dialog ("填充公式"), the range
 * the current cell's formula is copied into with its relative references adjusted.
 */
class FormulaDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Edit, Fill };

    FormulaDialog(CellGridView *grid, Mode mode, QWidget *parent = nullptr);

    QLineEdit *editor() const { return m_text; }
    // Applies the formula (Edit) or fills the range (Fill); false with a message on bad input.
    bool apply();
    QString error() const { return m_error; }

protected:
    void accept() override;

private:
    CellGridView *m_grid;
    Mode m_mode;
    QLineEdit *m_text = nullptr;
    QString m_error;
};

} // namespace tessel

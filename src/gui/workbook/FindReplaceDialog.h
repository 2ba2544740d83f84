#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tessel {

class CellGridView;

/**
 * Find and replace in the grid's workbook: "查找下一个" moves to the next cell whose whole text
 * matches, "替换" replaces the found cell's text, "全部替换" every match of the sheet in one undo
 * step. Read-only cells are found but never replaced.
 */
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindReplaceDialog(CellGridView *grid, QWidget *parent = nullptr);

    QLineEdit *findEdit() const { return m_find; }
    QLineEdit *replaceEdit() const { return m_replace; }
    bool findNext();
    bool replaceCurrent();
    int replaceAll();

private:
    CellGridView *m_grid;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace tessel

#pragma once

#include "gui/shell/TBaseDlg.h"

#include <QDate>

#include <memory>

class QMenu;
class QPushButton;

namespace tessel {

class CellGridView;
class Prompter;
class WeatherFolder;
class Workbook;

/**
 * The yearly weather table editor ("施工晴雨表"): the table in a grid; a right click offers the
 * twelve weather kinds, "取消" and "统计" for the clicked cell. "确定" saves and closes, "取消"
 * closes without saving; 导出Excel文件, 打印 and 预览 work on the current sheet.
 */
class TYearCellDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TYearCellDlg(const QString &path, bool isNew, const WeatherFolder &folder, const QString &userDir,
                 Prompter &prompter, QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~TYearCellDlg() override;

    bool isLoaded() const { return m_loaded; }
    CellGridView *grid() const { return m_grid; }
    Workbook *workbook() const { return m_workbook.get(); }
    QPushButton *button(const QString &caption) const;
    // The pop-up menu for the cell (col, row); shown at the mouse by a right click.
    QMenu *menuFor(int col, int row);

    void chooseKind(int col, int row, int kind);
    void cancelKind(int col, int row);
    void count(int col, int row);
    void confirm();
    void exportExcel();
    void print();
    void preview();

private:
    QString m_path;
    QString m_userDir;
    Prompter &m_prompter;
    std::unique_ptr<Workbook> m_workbook;
    CellGridView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_loaded = false;
};

} // namespace tessel

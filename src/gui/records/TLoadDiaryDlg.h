#pragma once

#include "gui/shell/TBaseDlg.h"

#include <memory>

class QPushButton;

namespace tessel {

class CellGridView;
class DiaryFolder;
class Prompter;
class Workbook;

/**
 * The entry editor ("施工日志"): one diary entry in a grid, with 导出Excel, 预览, 打印, 保存 and
 * 取消 on the right. A new entry starts from the template with today's date. "保存" closes with
 * Accepted only when the entry was written; a failed save says why and keeps the editor open. An
 * entry that cannot be read is shown empty with "保存" disabled, so the file is kept.
 */
class TLoadDiaryDlg : public TBaseDlg
{
    Q_OBJECT
public:
    // displayName empty: a new entry.
    TLoadDiaryDlg(const DiaryFolder &folder, const QString &displayName, const QString &templatePath,
                  const QString &userDir, Prompter &prompter, QWidget *parent = nullptr);
    ~TLoadDiaryDlg() override;

    // False when the entry could not be read: it is shown empty and cannot be saved over.
    bool isLoaded() const { return m_loaded; }
    CellGridView *grid() const { return m_grid; }
    Workbook *workbook() const { return m_workbook.get(); }
    QPushButton *button(const QString &caption) const;
    // The name the entry was saved under (after "保存").
    const QString &savedName() const { return m_savedName; }

    void save();
    void exportExcel();
    void print();
    void preview();

private:
    const DiaryFolder &m_folder;
    QString m_displayName;
    QString m_userDir;
    QString m_savedName;
    Prompter &m_prompter;
    std::unique_ptr<Workbook> m_workbook;
    CellGridView *m_grid = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_loaded = false;
};

} // namespace tessel

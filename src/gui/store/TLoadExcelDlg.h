#pragma once

#include "core/tree/ExcelBatchImport.h"
#include "gui/shell/TBaseDlg.h"

#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace tessel {

class DbConnection;

/**
 * "导入Excel(批量)": a list of Excel workbooks ("序号", "文件", "导入状态", "说明") that "导入"
 * brings in as templates under one directory (ExcelBatchImport). The list stays after an import:
 * every row shows "导入完成" or "导入失败" with the reader's reason until the user closes the
 * window; a second "导入" tries the rows not yet imported. The dialog ends Accepted when any file
 * was imported; importedNodes() lists the new templates for the tree.
 */
class TLoadExcelDlg : public TBaseDlg
{
    Q_OBJECT
public:
    enum Column { OrderColumn, FileColumn, StateColumn, ReasonColumn };

    TLoadExcelDlg(DbConnection &db, const QString &directoryId, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *button(const QString &caption) const;
    QStringList files() const;
    ExcelBatchImport::Outcome::State state(int row) const { return m_outcomes.value(row).state; }
    const QList<NodeRow> &importedNodes() const { return m_imported; }

    // "添加" with the files already chosen (the button asks with an open-file dialog).
    void addFiles(const QStringList &paths);
    // "删除": the focused row.
    void removeFocused();
    // "导入": the rows not yet imported, in list order.
    void importFiles();
    void chooseFiles();

private:
    void showRow(int row);
    void updateButtons();

    DbConnection &m_db;
    QString m_directoryId;
    QTreeWidget *m_list = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_summary = nullptr;
    QList<QPushButton *> m_buttons;
    QList<ExcelBatchImport::Outcome> m_outcomes;
    QList<NodeRow> m_imported;
    bool m_running = false;
};

} // namespace tessel

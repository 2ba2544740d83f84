#pragma once

#include "core/exchange/ExportChecks.h"
#include "core/exchange/ExportJob.h"
#include "gui/shell/TBaseDlg.h"

#include <QColor>

#include <functional>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessel {

class ProjectSession;
class Prompter;

/**
 * "导出Excel" / "导出PDF": the project's tree with a tick box on every table, "全选", "全不选" and
 * "反选", renaming a table's file by double-click, and "确定", which asks for a folder and runs
 * ExportJob with a progress bar, the overwrite question and the closing report. Thin: the names,
 * the ticks and the export are core's (ExportNaming, ExportChecks, ExportJob).
 */
class TExportExcelDlg : public TBaseDlg
{
    Q_OBJECT
public:
    using Format = ExportJob::Format;
    using FolderPicker = std::function<QString(QWidget *owner, const QString &title, const QString &start)>;

    TExportExcelDlg(ProjectSession &session, Format format, const QString &userDir, Prompter &prompter,
                    QWidget *parent = nullptr);

    // The folder question (tests answer it; the default is the shell's folder picker).
    void setFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }
    void setCurrentNodeColor(const QColor &color);
    // Worker threads of the conversion (default: the machine's cores, at most four).
    void setJobs(int jobs) { m_jobs = jobs; }

    QTreeWidget *tree() const { return m_tree; }
    QCheckBox *selectAllBox() const { return m_all; }
    QCheckBox *selectNoneBox() const { return m_none; }
    QCheckBox *invertBox() const { return m_invert; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    const ExportChecks &checks() const { return m_checks; }
    const ExportJob::Result &lastResult() const { return m_result; }

    // Loads the tree of the project ("正在装载项目结构...").
    void fill();
    // The tree row's item (flat tree order).
    QTreeWidgetItem *item(int row) const { return m_items.value(row); }
    // A click on a row's box, as the mouse gives it.
    void clickBox(int row);
    void exportTables();

private:
    void syncChecks();
    void selectionBoxToggled(QCheckBox *box, bool checked);
    void rowExpanded(QTreeWidgetItem *item);

    ProjectSession &m_session;
    Format m_format;
    QString m_userDir;
    Prompter &m_prompter;
    FolderPicker m_pickFolder;
    int m_jobs = 1;
    ExportChecks m_checks;
    QList<QTreeWidgetItem *> m_items;
    QString m_topLevelName;
    ExportJob::Result m_result;
    bool m_syncing = false;

    QTreeWidget *m_tree = nullptr;
    QCheckBox *m_all = nullptr;
    QCheckBox *m_none = nullptr;
    QCheckBox *m_invert = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace tessel

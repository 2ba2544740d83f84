#pragma once

#include "core/store/ProjectWizard.h"
#include "gui/shell/TBaseDlg.h"

class QTableWidget;

namespace tessel {

class ContentLibrary;
class DbConnection;
class Prompter;

/**
 * "工程信息" of the main window: the project's own values, each with a drop-down of the options
 * of the library field with the same identifier. "确定" stores the values and teaches the
 * library the new ones; "复制编码" puts each field's name (but the first's) into its value;
 * "取消" stores nothing. The caller re-fills the shown table afterwards.
 */
class TzlPrjInfoDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TzlPrjInfoDlg(DbConnection &project, ContentLibrary &library, Prompter &prompter,
                  QWidget *parent = nullptr);
    QTableWidget *table() const { return m_table; }
    QList<ProjectInfoItem> rows() const;
    void setValue(int row, const QString &value);
    void copyNames();

    void accept() override;

private:
    void fill();

    DbConnection &m_project;
    ContentLibrary &m_library;
    Prompter &m_prompter;
    QList<ProjectInfoItem> m_rows;
    QTableWidget *m_table = nullptr;
};

} // namespace tessel

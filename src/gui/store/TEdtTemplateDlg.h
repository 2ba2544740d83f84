#pragma once

#include "gui/shell/TBaseDlg.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace tessel {

class DbConnection;

/**
 * "模板编辑": the template type and evaluation method of an open project. "确定" writes both
 * into the project (TemplateSettings) and closes; a failed write keeps the dialog open. The caller
 * then re-reads the template record (ProjectSession::readTemplateInfo).
 */
class TEdtTemplateDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TEdtTemplateDlg(DbConnection &db, int currentType, int currentMethod, QWidget *parent = nullptr);

    // Shows the dialog; true when the project was changed.
    static bool edit(DbConnection &db, int currentType, int currentMethod, QWidget *parent = nullptr);

    int chosenType() const;
    int chosenMethod() const;
    QListWidget *typeList() const { return m_types; }
    QRadioButton *studyDataButton() const { return m_studyData; }
    QRadioButton *samplingCheckButton() const { return m_samplingCheck; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *exitButton() const { return m_exit; }

public slots:
    void confirm();

private:
    DbConnection &m_db;
    QListWidget *m_types = nullptr;
    QRadioButton *m_studyData = nullptr;
    QRadioButton *m_samplingCheck = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace tessel

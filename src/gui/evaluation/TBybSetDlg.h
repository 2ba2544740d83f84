#pragma once

#include "core/evaluation/ReportFormSettings.h"
#include "gui/evaluation/TSettingsDlg.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace tessel {

class DbConnection;
class Prompter;

/**
 * "报验表设置": the three cells of the report form for template `templateId`, stored with the sheet
 * the table shows (`sheet`). 保存 and 确定 store and mark the template (确定 then closes), 删除
 * removes the template's settings, 退出 closes.
 */
class TBybSetDlg : public TSettingsDlg
{
    Q_OBJECT
public:
    TBybSetDlg(DbConnection &db, const QString &templateId, int sheet, Prompter &prompter,
               QWidget *parent = nullptr);

    ReportFormFields fields() const;
    void setFields(const ReportFormFields &fields);
    QLineEdit *field(const QString &objectName) const;

    bool store() override;
    void removeSettings() override;

private:
    DbConnection &m_db;
    QString m_templateId;
    int m_sheet = 0;
    Prompter &m_prompter;
    QList<QLineEdit *> m_fields;
};

} // namespace tessel

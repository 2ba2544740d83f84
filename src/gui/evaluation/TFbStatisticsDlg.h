#pragma once

#include "core/evaluation/StatisticsSettings.h"
#include "gui/evaluation/TSettingsDlg.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessel {

class DbConnection;
class Prompter;

/**
 * "分部（子分部）统计设置": the cell positions of the division records for the statistics
 * template `templateId`. Under evaluation method 1 the name column is labelled "分部工程名称列："
 * and the sub-division column shows. 保存 and 确定 store the fields and mark the template
 * (确定 then closes), 删除 removes the settings after asking, 退出 closes.
 */
class TFbStatisticsDlg : public TSettingsDlg
{
    Q_OBJECT
public:
    TFbStatisticsDlg(DbConnection &db, const QString &templateId, int evaluationMethod, Prompter &prompter,
                     QWidget *parent = nullptr);

    StatisticsFields fields() const;
    void setFields(const StatisticsFields &fields);
    QLineEdit *field(const QString &objectName) const;
    QLabel *nameColumnLabel() const { return m_nameLabel; }
    QLabel *subDivisionLabel() const { return m_subLabel; }

    // 保存: true when stored (the user was told either way).
    bool store() override;
    void removeSettings() override;

private:
    QLineEdit *addField(const QString &objectName);

    DbConnection &m_db;
    QString m_templateId;
    int m_method = 0;
    Prompter &m_prompter;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_subLabel = nullptr;
    QList<QLineEdit *> m_fields;
};

} // namespace tessel

#pragma once

#include "core/evaluation/SubItemEvaluation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessel {

class DbConnection;
class Progress;
class Prompter;

/**
 * "工程自动评定": the sub-item evaluation of every lot template of the project — the parents of
 * the visible tables that have standard-set rows, in tree order. Templates without evaluated lots
 * are passed over; settings, record template or storage failing stop the run with one message
 * (what was generated before stays). Ends with the count "共评定了N份".
 */
class ProjectEvaluation
{
public:
    static const QString SwitchNode; // 请切换到其他节点在自动评定
    static const QString Question;   // 确定要对当前的所有检验批进行评定吗
    static const QString Running;    // 正在自动评定中...

    struct Result
    {
        bool ran = false;                         // false: refused or cancelled
        QList<SubItemEvaluation::Result> records; // the records generated, in tree order
        QString error;                            // why the run stopped early; empty when it did not
        int count() const { return int(records.size()); }
    };

    ProjectEvaluation(DbConnection &db, int method, Prompter &prompter, Progress &progress);

    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // `focused`: the node focused in the tree (a generated record there refuses the run).
    Result run(const std::optional<NodeRow> &focused);

    // The lot templates in tree order; false when the project cannot be read.
    static bool lotTemplates(const DbConnection &db, QList<NodeRow> &templates);
    // "共评定了N份".
    static QString countText(int count);

private:
    DbConnection &m_db;
    int m_method = 0;
    Prompter &m_prompter;
    Progress &m_progress;
    std::function<QDate()> m_today;
};

} // namespace tessel

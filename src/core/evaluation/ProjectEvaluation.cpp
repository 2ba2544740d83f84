/*
 * Runs the sub-item evaluation over every lot template of the project, asking the user first and
 * reporting through the `Prompter` and `Progress` given at construction. `lotTemplates` finds the
 * templates from the standard-set node ids and the visible node rows. `run` then evaluates each
 * template with one `SubItemEvaluation`, which shares the connection, the method and, when one was
 * set, the injected clock. It collects the records that succeed.
 */
#include "core/evaluation/ProjectEvaluation.h"

#include "core/evaluation/StandardSetStore.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"

#include <QSet>

namespace tessel {

using namespace Qt::StringLiterals;

const QString ProjectEvaluation::SwitchNode = u"请切换到其他节点在自动评定"_s;
const QString ProjectEvaluation::Question = u"确定要对当前的所有检验批进行评定吗"_s;
const QString ProjectEvaluation::Running = u"正在自动评定中..."_s;

ProjectEvaluation::ProjectEvaluation(DbConnection &db, int method, Prompter &prompter, Progress &progress)
    : m_db(db), m_method(method), m_prompter(prompter), m_progress(progress)
{}

QString ProjectEvaluation::countText(int count)
{
    return u"共评定了%1份"_s.arg(count);
}

// A parent is added once even when several of its tables have sets, because the second loop walks
// the rows rather than the parent set. A parent that is not a visible row is never added.
bool ProjectEvaluation::lotTemplates(const DbConnection &db, QList<NodeRow> &templates)
{
    templates.clear();
    QSet<QString> withSets;
    QList<NodeRow> rows;
    if (!StandardSetStore(db).nodeIds(withSets) || !NodeStore(db).rows(NodeStore::Selection::Visible, rows))
        return false;
    QSet<QString> parents;
    for (const NodeRow &row : std::as_const(rows))
        if (row.kind == NodeKind::Table && withSets.contains(row.id))
            parents.insert(row.parentId);
    // Visible rows come in position-code order, which is the tree's order.
    for (const NodeRow &row : std::as_const(rows))
        if (parents.contains(row.id))
            templates << row;
    return true;
}

ProjectEvaluation::Result ProjectEvaluation::run(const std::optional<NodeRow> &focused)
{
    Result result;
    // A focused table flagged as a sub-item record or statistics refuses the run before the
    // question is asked, and `ran` stays false.
    if (focused && focused->kind == NodeKind::Table &&
        (focused->flag == NodeStore::SubItemRecord || focused->flag == NodeStore::Statistics)) {
        m_prompter.warn(SwitchNode);
        return result;
    }
    if (m_prompter.ask(Question, Prompter::Buttons::OkCancel) != Prompter::Answer::Ok)
        return result;
    // `ran` is set before the project is read, so a read failure returns `ran` true with an error
    // and no records.
    result.ran = true;

    QList<NodeRow> templates;
    if (!lotTemplates(m_db, templates)) {
        result.error = u"工程无法读取："_s + m_db.lastError();
        m_prompter.error(result.error);
        return result;
    }
    SubItemEvaluation evaluation(m_db, m_method);
    if (m_today)
        evaluation.setToday(m_today);
    // The progress maximum is the template count, with one step per template, including skipped
    // ones.
    m_progress.begin(Running, int(templates.size()));
    for (const NodeRow &lotTemplate : std::as_const(templates)) {
        m_progress.step(lotTemplate.name);
        SubItemEvaluation::Result one = evaluation.evaluate(lotTemplate.id);
        if (one.ok()) {
            result.records << one;
            continue;
        }
        // `NoLots` means the template had nothing to evaluate; it is passed over and is not an
        // error.
        if (one.status == SubItemEvaluation::Status::NoLots)
            continue;
        // Settings, record template or storage: every further template would fail alike.
        result.error = one.message;
        break;
    }
    m_progress.end();
    if (!result.error.isEmpty())
        m_prompter.warn(result.error);
    // The count is shown even after an early stop and counts only the records made before the
    // stop.
    m_prompter.inform(countText(result.count()));
    return result;
}

} // namespace tessel

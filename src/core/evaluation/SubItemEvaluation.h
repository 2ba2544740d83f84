#pragma once

#include "core/evaluation/SubItemSettings.h"
#include "core/store/NodeRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessel {

class DbConnection;
class Workbook;
struct WorkbookData;

/**
 * Sub-item evaluation ("分项评定") of one lot template: its evaluated lots (the visible tables
 * under it that are no generated record and have a `zl_PdResult` row, in tree order) are listed
 * in a copy of the project's sub-item record template, as many pages as the lot rows need; each
 * party's conclusion is written when none of its lots failed (an empty verdict does not fail).
 * The record becomes a new table node, the first child of the lot template, marked 1, with the
 * record template's attached rows and its own `zl_PdResult` row; it replaces the template's
 * earlier records. Everything written happens in one transaction, so a failure leaves the project
 * as it was.
 */
class SubItemEvaluation
{
public:
    static const QString RecordSuffix;     // 分项工程验收记录
    static const QString NoRecordTemplate; // no template carries mark 1
    static const QString NoLots;           // no evaluated lot under the template
    static const QString PageAppendFailed; // 追加表页失败

    // One evaluated lot as the record lists it.
    struct Lot
    {
        QString name;
        QString construction;
        QString supervision;
        QString amount;
    };

    // What filling the record found.
    struct Filled
    {
        int pages = 0;
        bool constructionPasses = true;
        bool supervisionPasses = true;
        QString construction; // the recorded conclusions
        QString supervision;
        QStringList outside; // positions of the settings that lie outside the record's sheet
        QString error;       // a page could not be added
    };

    enum class Status { Generated, NoSettings, BadSettings, NoRecordTemplate, NoLots, Failed };

    struct Result
    {
        Status status = Status::Failed;
        QString message; // for the user; empty when generated
        NodeRow record;  // the new node (id, parent, codes, name, kind, flag)
        QStringList removedIds;
        QString construction;
        QString supervision;
        int pages = 0;
        int lots = 0;
        bool ok() const { return status == Status::Generated; }
    };

    // `method`: the project's evaluation method (tlin_PdMethod: 0 measured data, 1 sampling).
    SubItemEvaluation(DbConnection &db, int method);

    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    Result evaluate(const QString &templateId);

    // The lots of a template in tree order.
    static QList<Lot> lots(const DbConnection &db, const QString &templateId);

    // Fills `record` (a copy of `pristine`, the record template) with the lots: sheet 0 is page 1,
    // every further page a copy of the template's sheet 0 labelled "第n页".
    static Filled fill(Workbook &record, const WorkbookData &pristine, const SubItemLayout &layout,
                       int method, const QString &subItemName, const QList<Lot> &lots);

    // "合格"/"不合格", or for the construction unit under method 1 "符合要求"/"不符合要求".
    static QString conclusion(bool passes, bool construction, int method);
    // True when no non-empty verdict contains "不".
    static bool allPass(const QStringList &verdicts);

private:
    DbConnection &m_db;
    int m_method = 0;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
};

} // namespace tessel

#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace tessel {

class DbConnection;

/**
 * The visible tables of a project whose last edit date lies in a date range, each with its
 * ancestor chain (AncestorChain): the diary's "修改记录" page lists them newest first, the
 * batch-print window in tree order. Both bounds are included; a day is a whole day whether the
 * stored edit date carries a time or not. Dates are compared as ISO texts, as they are stored.
 * Two queries in all, however many rows. Stateless.
 */
class EditedTablesListing
{
public:
    enum class Order { NewestFirst, TreeOrder };

    struct Row
    {
        QString editDate; // main_EditDate as stored (ISO)
        QString name;     // main_Name
        QString chain;    // ancestor chain
        QString id;       // main_ManagerInfoID
        QString parentId; // main_ParentID
        QString idxCode;  // main_IdxCode
        int type = 2;     // main_Type
        int flag = 0;     // main_Flag
    };

    // The range that stands for "all dates" when the user gives none.
    static QDate earliest() { return {1870, 1, 1}; }
    static QDate latest() { return {2500, 1, 1}; }

    // False with a reason when the project cannot be read (then `rows` is untouched), or when a
    // date is invalid.
    static bool list(const DbConnection &db, const QDate &from, const QDate &to, Order order,
                     QList<Row> *rows, QString *error = nullptr);
};

} // namespace tessel

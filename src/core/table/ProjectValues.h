#pragma once

#include <QList>
#include <QString>

namespace tessel {

class DbConnection;
class Progress;
struct ProjectInfoItem;

/**
 * The project's own values of the project-information fields (zl_ProjectInfo of the project
 * database), in prin_IOrder order. Storing writes every row in one transaction.
 */
class ProjectValues
{
public:
    // Empty when the table cannot be read.
    static QList<ProjectInfoItem> read(const DbConnection &project);
    // Stores each row's value (by identifier); false and nothing stored when a statement failed.
    static bool store(DbConnection &project, const QList<ProjectInfoItem> &rows,
                      Progress *progress = nullptr);
    // "复制编码": every row but the first gets its own name as value.
    static void copyNames(QList<ProjectInfoItem> &rows);
};

} // namespace tessel

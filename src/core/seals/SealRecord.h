#pragma once

#include <QString>

namespace tessel {

/** One seal of the register, its fields in the register's attribute order. */
struct SealRecord
{
    QString name;
    QString corpName;
    QString position;
    QString createTime;
    QString remark;
    QString passwd; // as stored: see SealPassword
};

} // namespace tessel

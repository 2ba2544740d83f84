/*
 * Checks the template type against TemplateTypes::Count, then writes the type and the evaluation
 * method to every zl_TemplateInfo row in one transaction.
 */
#include "core/store/TemplateSettings.h"

#include "core/store/DbConnection.h"
#include "core/store/TemplateTypes.h"

namespace tessel {

bool TemplateSettings::write(DbConnection &db, int templateType, int evaluationMethod, QString *error)
{
    if (templateType < 0 || templateType >= TemplateTypes::Count) {
        if (error)
            *error = QStringLiteral("template type out of range: %1").arg(templateType);
        return false;
    }
    DbTransaction transaction(db);
    // Any method other than SamplingCheck is stored as StudyData, so 5 becomes 0. A failure at any
    // step skips the commit.
    const bool ok = transaction.isActive() &&
                    db.execute(QStringLiteral("update zl_TemplateInfo set tlin_Type = ?"), {templateType}) &&
                    db.execute(QStringLiteral("update zl_TemplateInfo set tlin_PdMethod = ?"),
                               {evaluationMethod == SamplingCheck ? SamplingCheck : StudyData}) &&
                    transaction.commit();
    if (!ok && error)
        *error = db.lastError();
    return ok;
}

} // namespace tessel

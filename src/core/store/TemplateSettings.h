#pragma once

#include <QString>

namespace tessel {

class DbConnection;

/**
 * Writes the template record of a project: its template type (tlin_Type, an index into
 * TemplateTypes) and evaluation method (tlin_PdMethod: 0 "学习数据", 1 "抽样检查"). The project's
 * session re-reads both afterwards (ProjectSession::readTemplateInfo).
 */
class TemplateSettings
{
public:
    static constexpr int StudyData = 0;
    static constexpr int SamplingCheck = 1;

    // Both columns in one transaction; false with the engine's text (nothing changed) on failure
    // or for a type outside the list.
    static bool write(DbConnection &db, int templateType, int evaluationMethod, QString *error = nullptr);
};

} // namespace tessel

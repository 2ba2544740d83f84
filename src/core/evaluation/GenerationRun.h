#pragma once

#include "core/evaluation/GeneratedCells.h"
#include "core/evaluation/LotEvaluator.h"
#include "core/evaluation/ValueGenerator.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessel {

class DbConnection;
class ProjectDocument;
class Progress;
class Prompter;
class TSysSettingConfig;
class Workbook;

/**
 * One run over the shown table of a template or table node: for each party switched on
 * (construction unit first, then supervision unit) it generates the party's measured values
 * (mode Generate) and evaluates them, writing the marks and the verdict into the workbook and the
 * verdict into the node's `zl_PdResult` row. Mode EvaluateOnly checks whatever values the table
 * holds, typed or generated.
 *
 * The workbook changes form one undo step; every database write of the run is one transaction
 * (the verdict records and the generated-cells mark), so a failure stores none of it.
 */
class GenerationRun
{
public:
    enum class Mode { Generate, EvaluateOnly };

    struct Options
    {
        Mode mode = Mode::Generate;
        bool selectedOnly = false; // "生成选中学习数据": values only into the selection, no verdict
        bool construction = true;
        bool supervision = false;
    };

    // The mark pictures of the two standards (absolute paths; a missing file means no marks).
    struct MarkPictures
    {
        QString gb;
        QString qb;
    };

    struct Result
    {
        bool gb = true;
        QList<LotVerdict> verdicts;     // one per party evaluated, in run order
        QList<GeneratedCell> generated; // cells whose value this run wrote
        bool stored = true;             // false: the database writes failed, error() says why
        QString error;
    };

    static const QString NoConstructionRows; // 施工单位没有设置学习数据
    static const QString NoSupervisionRows;  // 监理单位没有设置学习数据

    GenerationRun(DbConnection &db, Workbook &workbook, const QString &nodeId, int evaluationMethod,
                  MarkPictures pictures, Prompter &prompter, Progress &progress);

    // Tests fix the values; by default the generator is seeded from the clock.
    void setRandom(ValueGenerator::RandomInt random) { m_random = std::move(random); }

    Result run(const Options &options);

    // GB: the triangle picture, QB: the circle picture of the special-pictures folder.
    static MarkPictures markPictures(const TSysSettingConfig &settings);
    // The run on the shown template or table of a project window; nothing when something else
    // (or nothing) is shown. A default random source is seeded from the clock.
    static std::optional<Result> runOnDocument(ProjectDocument &document, const MarkPictures &pictures,
                                               const Options &options, Prompter &prompter, Progress &progress,
                                               ValueGenerator::RandomInt random = {});

private:
    void removeCellImages(const QString &keepPicture);
    void generate(const QList<StandardSetRow> &rows, bool gb, const QString &markPicture, bool selectedOnly,
                  Result &result);

    DbConnection &m_db;
    Workbook &m_workbook;
    QString m_nodeId;
    int m_method = 0;
    MarkPictures m_pictures;
    Prompter &m_prompter;
    Progress &m_progress;
    ValueGenerator::RandomInt m_random;
};

} // namespace tessel

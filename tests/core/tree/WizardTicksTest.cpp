// The tick rules on a template structure as the new-project wizard loads it, down to the hidden
// flags of the new project.
#include "core/store/DbConnection.h"
#include "core/store/ProjectWizard.h"
#include "core/tree/TickTree.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"
#include "support/WizardContent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

QStringList tickedNames(const ProjectWizard &wizard, const TickTree &ticks)
{
    QStringList names;
    for (int row : ticks.tickedRows())
        names << wizard.nodes().at(row).name;
    return names;
}

} // namespace

TEST(WizardTicks, UntickingADirectoryTakesItsSubtreeAndTickingDeepTakesOnlyItsAncestors)
{
    TempProgramDir dir;
    const QString templatePath =
        WizardContent::writeTemplate(dir.path(), u"土建"_s, u"建筑工程"_s, WizardContent::sampleNodes());
    ProjectWizard wizard(dir.filePath(u"temp"_s), dir.filePath(u"用户工程"_s));
    ASSERT_EQ(wizard.start(templatePath), ProjectWizard::StartStatus::Started);
    ASSERT_TRUE(wizard.loadStructure());
    TickTree ticks(wizard.parents());
    ticks.setAll(true);

    // 主体结构 (row 4) holds 混凝土结构 > 模板安装 > 模板安装检验批 and 砌体结构.
    ASSERT_EQ(wizard.nodes().at(4).name, u"主体结构"_s);
    EXPECT_EQ(ticks.click(4).size(), 5);
    EXPECT_EQ(tickedNames(wizard, ticks),
              (QStringList{u"建筑工程"_s, u"地基与基础"_s, u"土方开挖"_s, u"土方开挖检验批"_s, u"屋面"_s}));

    // Ticking the deepest table brings its chain back, not the sibling 砌体结构.
    ASSERT_EQ(wizard.nodes().at(7).name, u"模板安装检验批"_s);
    ticks.click(7);
    EXPECT_EQ(tickedNames(wizard, ticks),
              (QStringList{u"建筑工程"_s, u"地基与基础"_s, u"土方开挖"_s, u"土方开挖检验批"_s, u"主体结构"_s,
                           u"混凝土结构"_s, u"模板安装"_s, u"模板安装检验批"_s, u"屋面"_s}));

    // Unticking a top-level node unticks everything below it.
    ticks.click(0);
    EXPECT_TRUE(ticks.tickedRows().isEmpty());
    ticks.click(0);
    EXPECT_EQ(ticks.tickedRows().size(), wizard.nodes().size());
    ticks.click(1); // 地基与基础 and its template and table

    QList<bool> ticked;
    for (int i = 0; i < ticks.size(); ++i)
        ticked << ticks.isTicked(i);
    ScriptedPrompter prompter;
    const ProjectWizard::FinishResult result = wizard.finish(ticked, prompter);
    ASSERT_EQ(result.status, ProjectWizard::FinishStatus::Created);
    DbConnection project;
    ASSERT_TRUE(project.open(result.path, true));
    QSqlQuery query;
    ASSERT_TRUE(project.select(
        query, u"select main_Name from zl_ManagerInfo where main_IsShow = 0 order by main_IdxCode"_s));
    QStringList hidden;
    while (query.next())
        hidden << query.value(0).toString();
    EXPECT_EQ(hidden, (QStringList{u"地基与基础"_s, u"土方开挖"_s, u"土方开挖检验批"_s}));
}

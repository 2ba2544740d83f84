// The new-project wizard without windows: template catalog, wizard file, structure, project
// information, the name rule and the writing of the new project.
#include "core/store/ProjectWizard.h"
#include "core/shell/FileLock.h"
#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/TemplateCatalog.h"
#include "core/store/TemplateSettings.h"
#include "support/ProjectBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"
#include "support/WizardContent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;
using Answer = Prompter::Answer;

namespace {

// Node names in the order the wizard lists them, for comparing whole structures.
QStringList namesOf(const QList<NodeRow> &nodes)
{
    QStringList names;
    for (const NodeRow &node : nodes)
        names << node.name;
    return names;
}

// (name, value, identifier) rows of a project's zl_ProjectInfo in prin_Iorder order.
QList<QStringList> projectInfoOf(const QString &path)
{
    // The second open argument is true, as for every read-back of a finished file. An unreadable
    // file or a failing query gives an empty list, so the comparison fails instead of throwing.
    DbConnection db;
    QList<QStringList> rows;
    QSqlQuery query;
    if (!db.open(path, true) ||
        !db.select(
            query,
            u"select prin_Name, prin_Memo, prin_ProjectInfoID, prin_Iorder from zl_ProjectInfo order by prin_Iorder"_s))
        return rows;
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()};
    return rows;
}

// Names of a project's nodes with their visibility flag, in code order.
QStringList nodesOf(const QString &path)
{
    // Returns an empty list when the file cannot be opened or queried.
    DbConnection db;
    QStringList names;
    QSqlQuery query;
    if (!db.open(path, true) ||
        !db.select(query, u"select main_Name, main_IsShow from zl_ManagerInfo order by main_IdxCode"_s))
        return names;
    while (query.next())
        names << query.value(0).toString() + (query.value(1).toInt() != 0 ? QString() : u" (hidden)"_s);
    return names;
}

class ProjectWizardTest : public ::testing::Test
{
protected:
    // Builds the template "建筑工程" under the specialty folder "土建" and a library database, opens the
    // library, and creates the folder where finished projects go by default.
    void SetUp() override
    {
        templatePath =
            WizardContent::writeTemplate(dir.path(), u"土建"_s, u"建筑工程"_s, WizardContent::sampleNodes());
        ASSERT_FALSE(templatePath.isEmpty());
        ASSERT_TRUE(WizardContent::writeLibrary(dir.path(), WizardContent::sampleItems()));
        ASSERT_TRUE(LibraryDatabase::open(library, dir.path()));
        QDir().mkpath(userDir());
    }

    QString tempDir() const { return dir.filePath(u"temp"_s); }
    // Default folder for finished projects; finish proposes its file name here.
    QString userDir() const { return dir.filePath(u"用户工程"_s); }

    // A wizard with the template copied, its structure and the information loaded.
    std::unique_ptr<ProjectWizard> started()
    {
        // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions
        // returning void.
        auto wizard = std::make_unique<ProjectWizard>(tempDir(), userDir());
        EXPECT_EQ(wizard->start(templatePath), ProjectWizard::StartStatus::Started);
        EXPECT_TRUE(wizard->loadStructure());
        EXPECT_TRUE(wizard->loadInformation(library));
        return wizard;
    }

    // One true per listed node, so every node of the structure stays visible.
    static QList<bool> allTicked(const ProjectWizard &wizard)
    {
        return QList<bool>(wizard.nodes().size(), true);
    }

    TempProgramDir dir;
    DbConnection library;
    QString templatePath;
};

} // namespace

TEST_F(ProjectWizardTest, CatalogListsSpecialtyFoldersAndTheirProjectFilesOnly)
{
    WizardContent::writeTemplate(dir.path(), u"土建"_s, u"b 空模板"_s, {});
    WizardContent::writeTemplate(dir.path(), u"市政"_s, u"道路"_s, {});
    dir.write(u"模板/土建/说明.txt"_s, "x");
    dir.write(u"模板/土建/旧模板.ZLPK"_s, "x");
    dir.write(u"模板/直接放置.zlpk"_s, "x");
    dir.write(u"模板/土建/子目录/深层.zlpk"_s, "x");
    QDir().mkpath(dir.filePath(u"模板/装饰装修"_s));

    const QString templateDir = dir.filePath(u"模板"_s);
    const QStringList specialties = TemplateCatalog::specialties(templateDir);
    EXPECT_EQ(specialties.size(), 3);
    EXPECT_TRUE(specialties.contains(u"土建"_s) && specialties.contains(u"市政"_s) &&
                specialties.contains(u"装饰装修"_s));
    const QString civil = QDir(templateDir).filePath(u"土建"_s);
    // Templates are listed by base name in this order.
    EXPECT_EQ(TemplateCatalog::templates(civil), (QStringList{u"b 空模板"_s, u"建筑工程"_s}));
    EXPECT_TRUE(TemplateCatalog::templates(QDir(templateDir).filePath(u"装饰装修"_s)).isEmpty());
    EXPECT_EQ(TemplateCatalog::templatePath(civil, u"建筑工程"_s), templatePath);
    // A missing template folder gives no specialties instead of an error.
    EXPECT_TRUE(TemplateCatalog::specialties(dir.filePath(u"没有"_s)).isEmpty());
}

TEST_F(ProjectWizardTest, WizardFileIsNamedInTheTempDirAndALockedLeftoverIsKept)
{
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9, 123));
    // The name comes from the temp directory and the given time, and ends in "未命名工程.tmp".
    const QString expected = ProjectWizard::wizardFilePathFor(tempDir(), now);
    EXPECT_TRUE(expected.startsWith(tempDir() + u'/'));
    EXPECT_TRUE(expected.endsWith(u"未命名工程.tmp"_s));

    // A leftover nobody holds is replaced by the new copy.
    dir.write(u"temp/"_s + QFileInfo(expected).fileName(), "leftover");
    {
        ProjectWizard wizard(tempDir(), userDir());
        wizard.setClock([&] { return now; });
        ASSERT_EQ(wizard.start(templatePath), ProjectWizard::StartStatus::Started);
        EXPECT_EQ(wizard.wizardFilePath(), expected);
        EXPECT_TRUE(wizard.connection().hasTable(u"zl_ManagerInfo"_s));
        // While the wizard holds its file, another wizard meeting the name keeps its hands off.
        ProjectWizard other(tempDir(), userDir());
        other.setClock([&] { return now; });
        ASSERT_EQ(other.start(templatePath), ProjectWizard::StartStatus::Started);
        EXPECT_NE(other.wizardFilePath(), expected);
        EXPECT_TRUE(wizard.loadStructure());
        EXPECT_FALSE(wizard.nodes().isEmpty());
    }

    // A leftover held by someone else is not deleted.
    const QByteArray held = "held by another process";
    dir.write(u"temp/"_s + QFileInfo(expected).fileName(), held);
    // A FileLock on the leftover makes it held; the wizard then picks another name and keeps the
    // leftover's bytes.
    FileLock lock;
    ASSERT_TRUE(lock.acquire(expected));
    ProjectWizard wizard(tempDir(), userDir());
    wizard.setClock([&] { return now; });
    ASSERT_EQ(wizard.start(templatePath), ProjectWizard::StartStatus::Started);
    EXPECT_NE(wizard.wizardFilePath(), expected);
    EXPECT_EQ(dir.read(u"temp/"_s + QFileInfo(expected).fileName()), held);
}

TEST_F(ProjectWizardTest, ChoosingAnotherTemplateReplacesTheWizardFileAndBadTemplatesAreRefused)
{
    ProjectWizard wizard(tempDir(), userDir());
    // A missing template is refused without starting.
    EXPECT_EQ(wizard.start(dir.filePath(u"模板/土建/没有.zlpk"_s)),
              ProjectWizard::StartStatus::TemplateMissing);
    EXPECT_FALSE(wizard.isStarted());

    ASSERT_EQ(wizard.start(templatePath), ProjectWizard::StartStatus::Started);
    const QString first = wizard.wizardFilePath();
    const QString other =
        WizardContent::writeTemplate(dir.path(), u"市政"_s, u"道路"_s, {{u"001"_s, u"道路工程"_s, 0}});
    ASSERT_EQ(wizard.start(other), ProjectWizard::StartStatus::Started);
    // Starting again either reuses the same wizard file or has removed the first one.
    EXPECT_FALSE(first != wizard.wizardFilePath() && QFile::exists(first));
    ASSERT_TRUE(wizard.loadStructure());
    EXPECT_EQ(namesOf(wizard.nodes()), QStringList{u"道路工程"_s});

    const QString text = dir.write(u"模板/土建/坏的.zlpk"_s, "this is no database");
    // A template that is not a database is refused, the wizard is no longer started, and no .tmp
    // file remains.
    EXPECT_EQ(wizard.start(text), ProjectWizard::StartStatus::BadFormat);
    EXPECT_FALSE(wizard.isStarted());
    EXPECT_TRUE(QDir(tempDir()).entryList({u"*.tmp"_s}, QDir::Files).isEmpty());
}

TEST_F(ProjectWizardTest, StructureLeavesOutHiddenNodesAndTheNewProjectHasNoneOfThem)
{
    // The hidden table owns a binding that must not travel into the project.
    {
        DbConnection db;
        ASSERT_TRUE(db.open(templatePath));
        const QString hiddenId =
            db.scalar(u"select main_ManagerInfoID from zl_ManagerInfo where main_Name = ?"_s,
                      {u"已隐藏表格"_s})
                .toString();
        // Adds a zl_CellInfo row owned by the hidden table, to show that it does not travel into
        // the project.
        ASSERT_TRUE(db.execute(u"insert into zl_CellInfo(clif_ManagerInfoID, clif_Sheet) values (?, 0)"_s,
                               {hiddenId}));
    }
    auto wizard = started();
    EXPECT_EQ(namesOf(wizard->nodes()),
              (QStringList{u"建筑工程"_s, u"地基与基础"_s, u"土方开挖"_s, u"土方开挖检验批"_s, u"主体结构"_s,
                           u"混凝土结构"_s, u"模板安装"_s, u"模板安装检验批"_s, u"砌体结构"_s, u"屋面"_s}));
    // Parent indexes are over the listed, visible nodes. Node 7 hangs under 6, 5 and 4, so its
    // level is 4.
    EXPECT_EQ(wizard->parents(), (QList<int>{-1, 0, 1, 2, 0, 4, 5, 6, 4, 0}));
    EXPECT_EQ(wizard->nodes().at(7).level, 4);
    EXPECT_EQ(wizard->nodes().at(2).kind, NodeKind::Template);

    ScriptedPrompter prompter;
    const auto result = wizard->finish(allTicked(*wizard), prompter);
    ASSERT_EQ(result.status, ProjectWizard::FinishStatus::Created) << result.error.toStdString();
    const QStringList names = nodesOf(result.path);
    // Neither hidden template node reaches the project, and the project holds ten nodes and no
    // cells.
    EXPECT_FALSE(names.join(u'|').contains(u"已隐藏"_s)) << names.join(u'|').toStdString();
    EXPECT_EQ(names.size(), 10);
    DbConnection project;
    ASSERT_TRUE(project.open(result.path, true));
    EXPECT_EQ(project.scalar(u"select count(*) from zl_CellInfo"_s).toInt(), 0);
    // The template itself is never changed.
    EXPECT_EQ(nodesOf(templatePath).size(), 12);
}

TEST_F(ProjectWizardTest, UntickedNodesStayInTheProjectAsHiddenAndTickingAgainBringsThemBack)
{
    auto wizard = started();
    QList<bool> ticked = allTicked(*wizard);
    // Unticks "主体结构" and the four nodes listed after it.
    ticked[4] = ticked[5] = ticked[6] = ticked[7] = ticked[8] = false; // 主体结构 and below

    // The project exists: declining and cancelling the save dialog stays in the wizard.
    const QString target = userDir() + u"/绿城花园.zlpk"_s;
    ASSERT_TRUE(ProjectBuilder::build(target, {{u"001"_s, u"旧工程"_s, 0}}));
    // No declines the overwrite, and with no file name scripted the save dialog is cancelled, so
    // finish returns Stayed.
    ScriptedPrompter declined({Answer::No});
    ASSERT_EQ(wizard->finish(ticked, declined).status, ProjectWizard::FinishStatus::Stayed);

    // Ticking the parent and "砌体结构" again brings them back, while 5 to 7 stay unticked and are
    // written as hidden.
    ticked[4] = ticked[8] = true; // 主体结构 and 砌体结构 are wanted after all
    ScriptedPrompter accepted({Answer::Yes});
    const auto result = wizard->finish(ticked, accepted);
    ASSERT_EQ(result.status, ProjectWizard::FinishStatus::Created);
    EXPECT_EQ(result.path, target);
    EXPECT_EQ(nodesOf(target),
              (QStringList{u"建筑工程"_s, u"地基与基础"_s, u"土方开挖"_s, u"土方开挖检验批"_s, u"主体结构"_s,
                           u"混凝土结构 (hidden)"_s, u"模板安装 (hidden)"_s, u"模板安装检验批 (hidden)"_s,
                           u"砌体结构"_s, u"屋面"_s}));
    // Yes to the overwrite question writes the project without a save dialog.
    EXPECT_EQ(accepted.asked(), QStringList{u"此工程已经存在，覆盖否"_s});

    // A tick list that does not fit the structure is refused, not guessed at.
    auto second = started();
    ScriptedPrompter prompter;
    // A tick list of one entry for ten nodes fails with one error and writes nothing.
    EXPECT_EQ(second->finish({true}, prompter).status, ProjectWizard::FinishStatus::Failed);
    EXPECT_EQ(prompter.errors(), QStringList{u"保存文件失败"_s});
}

TEST_F(ProjectWizardTest, InformationRowsCarryTheLibraryIdentifiersAndTypedValues)
{
    auto wizard = started();
    // Items come from the template's project information, in order; each id comes from the
    // library.
    const QList<ProjectInfoItem> &items = wizard->information();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).name, u"工程名称"_s);
    EXPECT_EQ(items.at(0).value, u"绿城花园"_s);
    EXPECT_EQ(items.at(1).name, u"建设单位"_s);
    EXPECT_EQ(items.at(2).id, u"C0000000-0000-0000-0000-000000000003"_s);
    // The library offers values for the third item and none for the second.
    EXPECT_EQ(ProjectWizard::valueOptions(library, items.at(2).id),
              (QStringList{u"某建设集团"_s, u"另一公司"_s}));
    EXPECT_TRUE(ProjectWizard::valueOptions(library, items.at(1).id).isEmpty());

    // Quotes and SQL in a value are data.
    const QString odd = uR"(甲方"; drop table zl_ProjectInfo; --')"_s;
    // The value holds quotes and SQL text; the check below shows it stored verbatim.
    EXPECT_TRUE(wizard->setValue(1, odd));
    EXPECT_TRUE(wizard->setValue(2, u"另一公司"_s));
    EXPECT_EQ(wizard->findItem(u"施工单位"_s), 2);
    EXPECT_EQ(wizard->findItem(u"不存在"_s), -1);

    ScriptedPrompter prompter;
    const auto result = wizard->finish(allTicked(*wizard), prompter);
    ASSERT_EQ(result.status, ProjectWizard::FinishStatus::Created);
    // Each row keeps its library id, and prin_Iorder numbers the rows from 1 in list order.
    EXPECT_EQ(projectInfoOf(result.path),
              (QList<QStringList>{
                  {u"工程名称"_s, u"绿城花园"_s, u"A0000000-0000-0000-0000-000000000001"_s, u"1"_s},
                  {u"建设单位"_s, odd, u"B0000000-0000-0000-0000-000000000002"_s, u"2"_s},
                  {u"施工单位"_s, u"另一公司"_s, u"C0000000-0000-0000-0000-000000000003"_s, u"3"_s}}));
    // No prompts appear when the proposed project file does not exist yet.
    EXPECT_TRUE(prompter.all().isEmpty());
    // A created project removes the wizard's temp file.
    EXPECT_FALSE(QFile::exists(wizard->wizardFilePath()));
}

TEST_F(ProjectWizardTest, ARejectedValueStaysInTheList)
{
    auto wizard = started();
    // Dropping the information table makes the next write to it fail.
    ASSERT_TRUE(wizard->connection().execute(u"drop table zl_ProjectInfo"_s));
    QString error;
    EXPECT_FALSE(wizard->setValue(0, u"新名称"_s, &error));
    EXPECT_FALSE(error.isEmpty());
    // The list keeps the rejected value, so it can still go into the project.
    EXPECT_EQ(wizard->information().at(0).value, u"新名称"_s);
}

TEST_F(ProjectWizardTest, ProjectNameRule)
{
    struct Case
    {
        QString firstValue;
        QString fileName;
        QString storedName;
    };
    // Empty or blank values give "未命名工程". Spaces are trimmed for the file name only. "3#楼.一期"
    // gives the file "3#楼.zlpk", and "/" becomes "_". The first information value keeps the text
    // as typed.
    const QList<Case> cases = {
        {QString(), u"未命名工程.zlpk"_s, u"未命名工程"_s},
        {u"   "_s, u"未命名工程.zlpk"_s, u"未命名工程"_s},
        {u"  滨江大厦 "_s, u"滨江大厦.zlpk"_s, u"  滨江大厦 "_s},
        {u"3#楼.一期"_s, u"3#楼.zlpk"_s, u"3#楼.一期"_s},
        {u"1/2号楼"_s, u"1_2号楼.zlpk"_s, u"1/2号楼"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstValue.toStdString());
        auto wizard = started();
        wizard->setValue(0, c.firstValue);
        ScriptedPrompter prompter;
        const auto result = wizard->finish(allTicked(*wizard), prompter);
        ASSERT_EQ(result.status, ProjectWizard::FinishStatus::Created);
        EXPECT_EQ(result.path, userDir() + u'/' + c.fileName);
        EXPECT_TRUE(QFile::exists(result.path));
        EXPECT_EQ(projectInfoOf(result.path).value(0).value(1), c.storedName);
        // Removes the file, so the next case does not meet an existing project and a question.
        QFile::remove(result.path);
    }
}

TEST_F(ProjectWizardTest, DecliningToOverwriteThenCancellingKeepsTheWizardAsItWas)
{
    const QString existing = userDir() + u"/绿城花园.zlpk"_s;
    ASSERT_TRUE(ProjectBuilder::build(existing, {{u"001"_s, u"旧工程"_s, 0}}));
    const QByteArray before = [&] {
        QFile f(existing);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    auto wizard = started();
    wizard->setValue(1, u"某投资公司"_s);
    QList<bool> ticked = allTicked(*wizard);
    ticked[9] = false;
    // No declines the overwrite, and with no file name scripted the dialog is cancelled.
    ScriptedPrompter prompter({Answer::No}); // then the save dialog is cancelled
    const auto stayed = wizard->finish(ticked, prompter);
    EXPECT_EQ(stayed.status, ProjectWizard::FinishStatus::Stayed);
    // The second entry recorded is "新建工程", shown after the overwrite question.
    EXPECT_EQ(prompter.asked(), (QStringList{u"此工程已经存在，覆盖否"_s, u"新建工程"_s}));
    // Staying keeps the wizard started with its file, nodes, tick choices and edited values.
    EXPECT_TRUE(wizard->isStarted());
    EXPECT_TRUE(QFile::exists(wizard->wizardFilePath()));
    EXPECT_EQ(wizard->nodes().size(), 10);
    EXPECT_EQ(wizard->information().at(1).value, u"某投资公司"_s);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // Declining again and choosing another name writes there, named after the file.
    const QString chosen = dir.filePath(u"别处/二期工程"_s);
    // This time the save dialog returns a path without extension.
    ScriptedPrompter renamed({Answer::No}, {chosen});
    const auto created = wizard->finish(ticked, renamed);
    ASSERT_EQ(created.status, ProjectWizard::FinishStatus::Created);
    // The chosen path gets the project extension, and its base name replaces the first information
    // value.
    EXPECT_EQ(created.path, dir.filePath(u"别处/二期工程.zlpk"_s));
    EXPECT_EQ(projectInfoOf(created.path).value(0).value(1), u"二期工程"_s);
    EXPECT_EQ(projectInfoOf(created.path).value(1).value(1), u"某投资公司"_s);
    EXPECT_TRUE(nodesOf(created.path).contains(u"屋面 (hidden)"_s));
    EXPECT_FALSE(QFile::exists(wizard->wizardFilePath()));
}

TEST(TemplateSettings, WritesTypeAndMethodTogetherOrNothing)
{
    TempProgramDir dir;
    const QString path = dir.filePath(u"p.zlpk"_s);
    ASSERT_TRUE(ProjectBuilder::build(path, {}, 3));
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    // Type and pdMethod are written together: SamplingCheck stores 1 and StudyData 0.
    ASSERT_TRUE(TemplateSettings::write(db, 14, TemplateSettings::SamplingCheck));
    EXPECT_EQ(db.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt(), 14);
    EXPECT_EQ(db.scalar(u"select tlin_PdMethod from zl_TemplateInfo"_s).toInt(), 1);
    ASSERT_TRUE(TemplateSettings::write(db, 0, TemplateSettings::StudyData));
    EXPECT_EQ(db.scalar(u"select tlin_PdMethod from zl_TemplateInfo"_s).toInt(), 0);
    // Type 17 is refused and leaves the stored type at 0.
    EXPECT_FALSE(TemplateSettings::write(db, 17, 0));
    EXPECT_EQ(db.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt(), 0);

    // A file without the method column (schema 8) keeps its old type.
    const QString old = dir.filePath(u"old.zlpk"_s);
    // A schema-8 file is built with template type 3 and has no method column.
    ASSERT_TRUE(ProjectBuilder::buildAtVersion(old, 8, true));
    DbConnection oldDb;
    ASSERT_TRUE(oldDb.open(old));
    QString error;
    // The write fails with an error and leaves the type at 3, so type and method are never written
    // one without the other.
    EXPECT_FALSE(TemplateSettings::write(oldDb, 9, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(oldDb.scalar(u"select tlin_Type from zl_TemplateInfo"_s).toInt(), 3);
}

/*
 * Tests for the store layer: the library database is found and opened only inside its fixed
 * subfolder, and nextOrder is checked per parent and kind. DbConnection is tested for emitting
 * modified only after a successful statement and for binding values as data. TSystemInfo is tested
 * for mapping connections to the windows they belong to.
 */
#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/ProjectSchema.h"
#include "core/store/TSystemInfo.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QSignalSpy>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

TEST(LibraryDatabase, FoundInItsFolderAndNextOrderPerParentAndKind)
{
    TempProgramDir dir;
    DbConnection db;
    // Before the file exists, path is empty and open fails.
    EXPECT_TRUE(LibraryDatabase::path(dir.path()).isEmpty());
    EXPECT_FALSE(LibraryDatabase::open(db, dir.path()));

    // The file starts empty; open accepts it and createLibrary builds the tables inside.
    const QString file = dir.write(u"系统文件/publicInfo.dat"_s, {});
    EXPECT_EQ(LibraryDatabase::path(dir.path()), file);
    ASSERT_TRUE(LibraryDatabase::open(db, dir.path()));
    ASSERT_TRUE(ProjectSchema::createLibrary(db));
    const QString parent = u"00000000-0000-0000-0000-000000000000"_s;
    // Two kind-4 rows with orders 3 and 7 and one kind-2 row with order 9, all under the same
    // parent.
    for (const auto &[kind, order] : {std::pair{4, 3}, std::pair{4, 7}, std::pair{2, 9}})
        ASSERT_TRUE(db.execute(u"insert into zl_ContentInfo(coin_ContentInfoID, coin_ParentID, coin_Iorder, coin_Type) "
                               "values (?, ?, ?, ?)"_s,
                               {u"X"_s, parent, order, kind}));
    // The highest order among kind-4 rows is 7; the 9 of kind 2 is not counted.
    EXPECT_EQ(LibraryDatabase::nextOrder(db, parent, 4), 7);
    // A kind with no rows, or a parent with no rows, gives 0.
    EXPECT_EQ(LibraryDatabase::nextOrder(db, parent, 3), 0);
    EXPECT_EQ(LibraryDatabase::nextOrder(db, u"other"_s, 4), 0);
}

TEST(DbConnection, ExecuteSignalsModificationOnlyOnSuccessAndBindsValuesAsData)
{
    TempProgramDir dir;
    const QString path = dir.write(u"d.db"_s, {});
    DbConnection db;
    ASSERT_TRUE(db.open(path));
    QSignalSpy spy(&db, &DbConnection::modified);
    ASSERT_TRUE(db.execute(u"create table t(name text)"_s));
    // A name with quotes is stored as typed, never read as SQL.
    const QString name = uR"(甲"; drop table t; --')"_s;
    ASSERT_TRUE(db.execute(u"insert into t(name) values (?)"_s, {name}));
    EXPECT_FALSE(db.execute(u"insert into missing values (1)"_s));
    EXPECT_FALSE(db.lastError().isEmpty());
    // The create and the first insert each emit once; the failing insert emits nothing.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(db.scalar(u"select name from t"_s).toString(), name);

    // A legacy true (-1) reads as true.
    ASSERT_TRUE(db.execute(u"create table b(flag boolean)"_s));
    ASSERT_TRUE(db.execute(u"insert into b values (-1), (1), (0)"_s));
    // The -1 row and the 1 row both differ from 0, so two of three rows count.
    EXPECT_EQ(db.scalar(u"select count(*) from b where flag <> 0"_s).toInt(), 2);
}

TEST(TSystemInfo, MapsConnectionsToWindows)
{
    TSystemInfo registry;
    QObject first, second;
    DbConnection a, b;
    registry.add(&first, &a);
    registry.add(&first, &b);  // already listed: ignored
    registry.add(&second, &b);
    EXPECT_EQ(registry.count(), 2);
    EXPECT_EQ(registry.windowFor(&a), &first);
    EXPECT_EQ(registry.windowFor(&b), &second);
    // Removing a window drops its connection, so a has no window any more.
    registry.remove(&first);
    EXPECT_EQ(registry.windowFor(&a), nullptr);
}

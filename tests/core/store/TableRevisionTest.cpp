#include "core/store/DbConnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

class TableRevisionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"r.db"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.execute(u"create table a(x text)"_s));
        ASSERT_TRUE(db.execute(u"create table b(x text)"_s));
        ASSERT_TRUE(db.execute(u"insert into a values ('1'), ('2')"_s));
    }

    QTemporaryDir dir;
    QString path;
    DbConnection db;
};

TEST_F(TableRevisionTest, MovesWithEveryWriteOfItsTableAndOnlyThen)
{
    const quint64 a = db.tableRevision(u"a"_s);
    EXPECT_EQ(db.tableRevision(u"A"_s), a) << "names are compared without case, reads move nothing";
    EXPECT_TRUE(db.scalar(u"select count(*) from a"_s).isValid());
    EXPECT_EQ(db.tableRevision(u"a"_s), a);

    const struct
    {
        QString statement;
        const char *what;
    } writes[] = {
        {u"insert into a values ('3')"_s, "insert"},
        {u"update a set x = 'y' where x = '1'"_s, "update"},
        {u"delete from a where x = '2'"_s, "delete"},
        // SQLite empties a whole table without telling its update hook.
        {u"delete from a"_s, "table emptied whole"},
        {u"insert into a values ('4')"_s, "insert after emptying"},
    };
    quint64 last = a;
    for (const auto &write : writes) {
        ASSERT_TRUE(db.execute(write.statement)) << write.what;
        const quint64 now = db.tableRevision(u"a"_s);
        EXPECT_NE(now, last) << write.what;
        last = now;
    }
    EXPECT_EQ(db.scalar(u"select count(*) from b"_s).toInt(), 0);
    ASSERT_TRUE(db.execute(u"update a set x = 'z'"_s));
    EXPECT_NE(db.tableRevision(u"a"_s), last);
    const quint64 bNow = db.tableRevision(u"b"_s);
    ASSERT_TRUE(db.execute(u"update a set x = 'w'"_s));
    EXPECT_EQ(db.tableRevision(u"b"_s), bNow) << "a write of another table";
}

TEST_F(TableRevisionTest, ARollbackAndAReopenMoveIt)
{
    ASSERT_TRUE(db.begin());
    ASSERT_TRUE(db.execute(u"insert into b values ('in a transaction')"_s));
    // What a cache reads now is gone after the rollback.
    const quint64 inside = db.tableRevision(u"b"_s);
    db.rollback();
    EXPECT_EQ(db.scalar(u"select count(*) from b"_s).toInt(), 0);
    EXPECT_NE(db.tableRevision(u"b"_s), inside);

    const quint64 beforeReopen = db.tableRevision(u"a"_s);
    db.close();
    ASSERT_TRUE(db.open(path));
    EXPECT_NE(db.tableRevision(u"a"_s), beforeReopen) << "another open may see another file";
    DbConnection other;
    ASSERT_TRUE(other.open(path));
    EXPECT_NE(other.tableRevision(u"a"_s), db.tableRevision(u"a"_s)) << "connections never share numbers";
}

} // namespace

/*
 * Checks that TableRevisions::revision gives each table of a DbConnection a number that moves on
 * every insert, update or delete of that table and on nothing else, and that inTransaction follows
 * begin and rollback. Numbers are also checked never to match across a reopen, a second connection
 * on the same file, or two reads on a connection that was never opened. The fixture makes an empty
 * file in a temporary directory, opens it, and creates tables a and b, with two rows in a.
 */
#include "core/store/DbConnection.h"
#include "core/store/TableRevisions.h"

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
        // The file is written empty before open, so open is handed a path that already exists.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.execute(u"create table a(x text)"_s));
        ASSERT_TRUE(db.execute(u"create table b(x text)"_s));
        ASSERT_TRUE(db.execute(u"insert into a values ('1'), ('2')"_s));
    }

    // Shorthand that always reads through the fixture's own connection.
    quint64 revision(const QString &table) { return TableRevisions::revision(db, table); }

    QTemporaryDir dir;
    QString path;
    DbConnection db;
};

TEST_F(TableRevisionTest, MovesWithEveryWriteOfItsTableAndOnlyThen)
{
    const quint64 a = revision(u"a"_s);
    EXPECT_EQ(revision(u"A"_s), a) << "names are compared without case";
    EXPECT_TRUE(db.scalar(u"select count(*) from a"_s).isValid());
    EXPECT_EQ(revision(u"a"_s), a) << "a read moves nothing";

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
    // Each write is compared with the number after the write before it, so every single step has
    // to move it, not only the run as a whole.
    quint64 last = a;
    for (const auto &write : writes) {
        ASSERT_TRUE(db.execute(write.statement)) << write.what;
        const quint64 now = revision(u"a"_s);
        EXPECT_NE(now, last) << write.what;
        last = now;
    }
    // Table b is read fresh here, after all of a's writes, so only the next update can move it.
    const quint64 b = revision(u"b"_s);
    ASSERT_TRUE(db.execute(u"update a set x = 'w'"_s));
    EXPECT_EQ(revision(u"b"_s), b) << "a write of another table";
    EXPECT_NE(revision(u"a"_s), last);
}

TEST_F(TableRevisionTest, EachOpenCountsAfreshAndTransactionsAreKnown)
{
    EXPECT_FALSE(TableRevisions::inTransaction(db));
    ASSERT_TRUE(db.begin());
    EXPECT_TRUE(TableRevisions::inTransaction(db)) << "what is read now may be rolled back";
    ASSERT_TRUE(db.execute(u"insert into b values ('in a transaction')"_s));
    db.rollback();
    EXPECT_FALSE(TableRevisions::inTransaction(db));

    const quint64 beforeReopen = revision(u"a"_s);
    db.close();
    ASSERT_TRUE(db.open(path));
    EXPECT_NE(revision(u"a"_s), beforeReopen) << "another open may see another file";
    DbConnection other;
    ASSERT_TRUE(other.open(path));
    // Both connections are open on the same file, yet table a gets different numbers on each.
    EXPECT_NE(TableRevisions::revision(other, u"a"_s), revision(u"a"_s)) << "connections never share numbers";
    DbConnection closed;
    // The two reads are on the same closed connection, so a revision cached from one can never be
    // taken as current by the next.
    EXPECT_NE(TableRevisions::revision(closed, u"a"_s), TableRevisions::revision(closed, u"a"_s))
        << "without a connection nothing is ever current";
}

} // namespace

/*
 * Each evaluation test gets a fresh project file in a temporary directory holding one table node,
 * an open connection on it, a single-sheet 20 × 20 workbook and two 8 × 8 picture files used as
 * the GB and QB marks. SetUp must finish before the helpers run, because store needs the open
 * connection and the marks live in m_dir. Workbook calls here take sheet, column, row in that
 * order.
 */
#pragma once

#include "core/evaluation/StandardSetRow.h"
#include "core/evaluation/StandardSetStore.h"
#include "core/store/DbConnection.h"
#include "core/workbook/Workbook.h"
#include "support/ProjectBuilder.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessel::test {

using namespace Qt::StringLiterals;

// A project with one table node, a workbook of one 20 × 20 sheet and the two mark pictures.
class EvaluationFixture : public ::testing::Test
{
protected:
    // The id given to the single node built in SetUp; every row from measured and every store
    // query in the tests uses it.
    static inline const QString Node = u"AAAAAAAA-2222-3333-4444-555555555555"_s;

    // The project is built before it is opened, and the history is reset after sizing, so the
    // first undo in a test goes back to this empty 20 × 20 sheet.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(
            ProjectBuilder::build(m_dir.filePath(u"p.zlpk"_s), {{u"001"_s, u"检验批"_s, 2, true, Node}}));
        ASSERT_TRUE(m_db.open(m_dir.filePath(u"p.zlpk"_s)));
        m_gbMark = picture(u"triangle.png"_s, Qt::red);
        m_qbMark = picture(u"circle.png"_s, Qt::blue);
        m_workbook.clear();
        m_workbook.setColCount(0, 20);
        m_workbook.setRowCount(0, 20);
        m_workbook.resetHistory();
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void.
    QString picture(const QString &name, Qt::GlobalColor color) const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A construction-unit row: cells (start..end, line) of sheet 0, bounds ±5, rate 100, verdict (2, 18).
    static StandardSetRow measured(int line, int start, int end, double upper = 5, double lower = -5,
                                   double rate = 100)
    {
        // Both parties get the same bounds and rate, so a test changes only the fields it needs.
        // The verdict goes to column 2, row 18, which the tests read as cell(0, 2, 18).
        StandardSetRow row;
        row.nodeId = Node;
        row.sheet = 0;
        row.row = line;
        row.startCol = start;
        row.endCol = end;
        row.gbHyper = row.qbHyper = upper;
        row.gbUnder = row.qbUnder = lower;
        row.gbRate = row.qbRate = rate;
        row.unit = 0;
        row.pdRow = 18;
        row.pdCol = 2;
        return row;
    }

    // A failed ASSERT here leaves only this helper, not the calling test.
    void store(StandardSetRow row) { ASSERT_TRUE(StandardSetStore(m_db).insert(row)); }

    // Writes the texts into consecutive columns of one row, from column start; an empty list
    // writes nothing.
    void fill(int line, int start, const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            m_workbook.setCellText(0, start + i, line, texts.at(i));
    }

    int markedCount(int sheet = 0) const
    {
        int marked = 0;
        for (const CellPos &pos : m_workbook.sheet(sheet).usedCells())
            if (m_workbook.cell(sheet, pos.col, pos.row).image.isSet())
                ++marked;
        return marked;
    }

    // Members are destroyed in reverse order, so m_db closes before m_dir deletes the project
    // file.
    QTemporaryDir m_dir;
    DbConnection m_db;
    Workbook m_workbook;
    QString m_gbMark;
    QString m_qbMark;
};

} // namespace tessel::test

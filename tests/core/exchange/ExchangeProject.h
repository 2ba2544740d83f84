#pragma once

#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "support/ProjectBuilder.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QPdfDocument>

namespace tessel::test {

/**
 * A small project opened in a session, with tables whose sheets carry a location label (so the
 * automatic steps write the table's name into them) and a text per sheet.
 */
class ExchangeProject : public ::testing::Test
{
protected:
    // A table document: one sheet per text, each with "验收部位：" in A1 and the text in A2.
    static QByteArray document(const QStringList &sheetTexts)
    {
        Workbook book;
        if (sheetTexts.size() > 1)
            book.insertSheets(1, int(sheetTexts.size()) - 1);
        for (int sheet = 0; sheet < sheetTexts.size(); ++sheet) {
            book.setColCount(sheet, 4);
            book.setRowCount(sheet, 4);
            book.setCellText(sheet, 1, 1, QStringLiteral("验收部位："));
            book.setCellText(sheet, 1, 2, sheetTexts.at(sheet));
        }
        return WorkbookCodec::encode(book.data());
    }

    void open(const QList<NodeSpec> &nodes)
    {
        path = dir.filePath(QStringLiteral("p.zlpk"));
        ASSERT_TRUE(ProjectBuilder::build(path, nodes));
        session = std::make_unique<ProjectSession>(dir.filePath(QStringLiteral("temp")));
        SilentPrompter quiet;
        ASSERT_EQ(session->open(path, quiet), ProjectSession::OpenStatus::Opened);
    }
    void TearDown() override
    {
        if (session)
            session->close();
    }

    // The text of every page of a PDF file, its white space made single spaces unless `simplify` is off.
    static QStringList pageTexts(const QString &pdf, bool simplify = true)
    {
        QPdfDocument doc;
        if (doc.load(pdf) != QPdfDocument::Error::None)
            return {QStringLiteral("<unreadable>")};
        QStringList pages;
        for (int page = 0; page < doc.pageCount(); ++page)
            pages << (simplify ? doc.getAllText(page).text().simplified() : doc.getAllText(page).text());
        return pages;
    }

    TempProgramDir dir;
    QString path;
    std::unique_ptr<ProjectSession> session;
};

} // namespace tessel::test

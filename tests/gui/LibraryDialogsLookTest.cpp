// The library dialogs as a user first sees them, over the bundled library: every list shows the
// library's items, and no caption, button or column header is cut off. With TESSEL_SHOT_DIR set
// each dialog is also saved there as a PNG, to look at.
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"
#include "core/store/ProjectSchema.h"
#include "core/table/ContentLibrary.h"
#include "gui/table/TCellBhSetDlg.h"
#include "gui/table/TDateFormatDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/table/TGeneralInfoDlg.h"
#include "gui/table/TProMemoDlg.h"
#include "gui/table/TProjectInfoDlg.h"
#include "gui/table/TRuleListDlg.h"
#include "gui/table/TSystemInfoDlg.h"
#include "gui/table/TzlPrjInfoDlg.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tessel;
using namespace Qt::StringLiterals;

namespace {

// Each test works on a private copy of the bundled library, so writes never reach the program
// directory. content holds db by reference and is declared after it, so members are initialised in
// that order.
class LibraryDialogsLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString library = dir.filePath(u"publicInfo.dat"_s);
        // QFile::copy fails if the target exists; a fresh temporary directory per test avoids
        // that.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSEL_PROGRAM_DIR) + u"/系统文件/publicInfo.dat"_s, library));
        // The copy may keep the source's read-only permission, so owner write is added before
        // opening.
        QFile::setPermissions(library, QFile::permissions(library) | QFileDevice::WriteOwner);
        ASSERT_TRUE(db.open(library));
        ASSERT_TRUE(content.isAvailable());
    }

    // Shows the dialog, saves its picture when asked to, and checks that every visible text fits.
    void look(QWidget &dialog, const QString &name)
    {
        // The short wait lets layout settle before the grab and the size checks.
        dialog.show();
        QTest::qWait(50);
        const QImage shot = dialog.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const QString shots = qEnvironmentVariable("TESSEL_SHOT_DIR");
        if (!shots.isEmpty())
            shot.save(QDir(shots).filePath(name + u".png"_s));
        // The dialog must be at least its minimum size hint in both directions.
        EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width()) << name.toStdString();
        EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height()) << name.toStdString();
        // Buttons that are hidden or have no text are skipped. Only the text's advance width is
        // compared, not padding or icons.
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                << name.toStdString() << ": " << button->text().toStdString();
        }
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            // Word-wrapped labels can break onto several lines, so a single-line width check does
            // not apply to them.
            if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
                continue;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << name.toStdString() << ": " << label->text().toStdString();
        }
        for (const QTableWidget *table : dialog.findChildren<QTableWidget *>()) {
            if (!table->isVisible())
                continue;
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem *header = table->horizontalHeaderItem(c);
                // Columns without a header item, or hidden ones, are not measured.
                if (!header || table->isColumnHidden(c))
                    continue;
                EXPECT_GE(table->columnWidth(c), table->fontMetrics().horizontalAdvance(header->text()))
                    << name.toStdString() << ": column " << header->text().toStdString();
            }
        }
        // Closing before returning keeps one dialog on screen at a time.
        dialog.close();
    }

    QTemporaryDir dir;
    DbConnection db;
    ContentLibrary content{db};
    SilentPrompter prompter;
};

TEST_F(LibraryDialogsLook, TreeDialogsListTheBundledItems)
{
    // The tree dialogs fill themselves once the event loop runs.
    const auto topLevel = [](TLibraryTreeDlg &dialog) {
        // A short wait lets the queued fill run before items are counted.
        QTest::qWait(10);
        return dialog.tree()->topLevelItemCount();
    };
    {
        // Each dialog lives in its own scope, so it is destroyed before the next is built.
        TGeneralInfoDlg dialog(content);
        EXPECT_GT(topLevel(dialog), 0);
        EXPECT_FALSE(dialog.valuesBox()->toPlainText().isEmpty()) << "the focused item's values";
        look(dialog, u"TGeneralInfoDlg"_s);
    }
    {
        TSystemInfoDlg dialog(content);
        EXPECT_GT(topLevel(dialog), 0);
        look(dialog, u"TSystemInfoDlg"_s);
    }
    {
        TRuleListDlg dialog(content);
        EXPECT_GT(topLevel(dialog), 0);
        EXPECT_FALSE(dialog.ruleText()->toPlainText().isEmpty()) << "the focused rule's text";
        look(dialog, u"TRuleListDlg"_s);
    }
    {
        TProMemoDlg dialog(content);
        EXPECT_GT(topLevel(dialog), 0);
        EXPECT_GT(dialog.comments()->count(), 0) << "the focused category's comments";
        look(dialog, u"TProMemoDlg"_s);
    }
}

TEST_F(LibraryDialogsLook, ProjectDialogsListTheFieldsAndValues)
{
    {
        TProjectInfoDlg dialog(content, prompter);
        EXPECT_EQ(dialog.table()->rowCount(), 31);
        look(dialog, u"TProjectInfoDlg"_s);
        // Rejecting discards any edits, so nothing is written to the library copy.
        dialog.reject();
    }
    DbConnection project;
    // An empty file is created first, then opened and given the current project schema.
    QFile file(dir.filePath(u"p.zlpk"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(project.open(file.fileName()));
    ASSERT_TRUE(ProjectSchema::createCurrent(project, 0));
    int order = 0;
    // Copies each library project field into zl_ProjectInfo with order 1, 2, …, putting the
    // field's value in prin_Memo. The dialog below should then list the same 31 rows.
    for (const ProjectField &field : content.projectFields())
        ASSERT_TRUE(project.execute(u"insert into zl_ProjectInfo(prin_ProjectInfoID, prin_Iorder, prin_Name, "
                                    "prin_Memo) values(?, ?, ?, ?)"_s,
                                    {field.id, ++order, field.name, field.value}));
    {
        TzlPrjInfoDlg dialog(project, content, prompter);
        EXPECT_EQ(dialog.table()->rowCount(), 31);
        look(dialog, u"TzlPrjInfoDlg"_s);
        dialog.reject();
    }
}

TEST_F(LibraryDialogsLook, NumberingAndDateDialogsFit)
{
    // These two dialogs have no library lists, so only the fit checks apply.
    TCellBhSetDlg numbering(prompter);
    look(numbering, u"TCellBhSetDlg"_s);
    TDateFormatDlg date;
    look(date, u"TDateFormatDlg"_s);
}

} // namespace

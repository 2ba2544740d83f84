/*
 * Edits one diary entry in a grid. The constructor reads the entry into a workbook the dialog
 * owns. For a new entry it reads the template, stamped with today's date. Each side button is
 * bound to a member slot, and every output action first commits the grid's pending edit so the
 * workbook holds what is on screen. save() writes the entry through DiaryEntry::save, records the
 * name it was stored under and closes with Accepted. m_loaded decides whether saving is allowed at
 * all.
 */
#include "gui/records/TLoadDiaryDlg.h"

#include "core/records/DiaryEntry.h"
#include "core/records/DiaryFolder.h"
#include "core/shell/Prompter.h"
#include "core/workbook/Workbook.h"
#include "gui/records/SheetOutput.h"
#include "gui/workbook/CellGridView.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

TLoadDiaryDlg::TLoadDiaryDlg(const DiaryFolder &folder, const QString &displayName,
                             const QString &templatePath, const QString &userDir, Prompter &prompter,
                             QWidget *parent)
    : TBaseDlg(parent), m_folder(folder), m_displayName(displayName), m_userDir(userDir),
      m_prompter(prompter), m_workbook(std::make_unique<Workbook>())
{
    setObjectName(QStringLiteral("TLoadDiaryDlg"));
    setWindowTitle(QStringLiteral("施工日志"));
    setHeaderVisible(false);
    setSizeGripEnabled(true);
    QString error;
    // The open call reports its failure text through the error pointer, which the message below
    // quotes.
    const bool read =
        DiaryEntry::open(*m_workbook, folder, displayName, templatePath, QDate::currentDate(), &error);
    // An empty display name means the template was being read, so the message names the template
    // instead of an entry.
    if (!read)
        m_prompter.error(displayName.isEmpty()
                             ? QStringLiteral("不能打开施工日志模板：%1").arg(error)
                             : QStringLiteral("不能打开施工日志“%1”：%2").arg(displayName, error));
    // A new entry may start empty; an existing one that could not be read must not be saved over.
    m_loaded = read || displayName.isEmpty();

    m_grid = new CellGridView(this);
    m_grid->setObjectName(QStringLiteral("Cell1"));
    m_grid->setWorkbook(m_workbook.get());
    auto *row = new QHBoxLayout;
    row->addWidget(m_grid, 1);
    auto *buttons = new QVBoxLayout;
    // Slots are matched to captions by index in the loop below, so this array and the caption list
    // must keep the same length and order.
    const std::pair<const char *, void (TLoadDiaryDlg::*)()> actions[] = {
        {"actImport", &TLoadDiaryDlg::exportExcel},
        {"actPreview", &TLoadDiaryDlg::preview},
        {"actPrint", &TLoadDiaryDlg::print},
        {"actSave", &TLoadDiaryDlg::save},
        {"actCancel", &TLoadDiaryDlg::reject}};
    const QStringList captions = {QStringLiteral("导出Excel"), QStringLiteral("预览"), QStringLiteral("打印"),
                                  QStringLiteral("保存"), QStringLiteral("取消")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions.at(i), this);
        button->setObjectName(QLatin1String(actions[i].first));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, actions[i].second);
        buttons->addWidget(button);
        // m_buttons is what button() searches, so a button not added here cannot be found by
        // caption.
        m_buttons << button;
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    contentLayout()->addLayout(row, 1);
    // An entry that could not be read is shown empty; saving that would overwrite the file.
    button(QStringLiteral("保存"))->setEnabled(m_loaded);
    resize(980, 700);
}

// The grid goes before the workbook it shows.
TLoadDiaryDlg::~TLoadDiaryDlg()
{
    // Members are destroyed after this body, and the grid, as a child widget, is deleted later
    // still by the base destructor, so without this the grid would briefly point at a freed
    // workbook.
    m_grid->setWorkbook(nullptr);
}

// Looks buttons up by their exact visible caption and returns the first match, or nullptr when no
// caption matches.
QPushButton *TLoadDiaryDlg::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TLoadDiaryDlg::save()
{
    // This repeats the disabled button's rule, so save() cannot write over an unread entry even
    // when called directly.
    if (!m_loaded)
        return;
    m_grid->commitEdit();
    // An empty m_displayName makes this a new entry; the name in the result is the one actually
    // used.
    const DiaryEntry::SaveResult result =
        DiaryEntry::save(*m_workbook, m_folder, m_displayName, QDateTime::currentDateTime());
    // On failure the editor stays open with its contents, so the user can retry or export.
    if (!result.ok) {
        m_prompter.error(result.error);
        return;
    }
    m_savedName = result.displayName;
    accept();
}

void TLoadDiaryDlg::exportExcel()
{
    m_grid->commitEdit();
    // A new entry has no name yet; for example an unnamed entry exports to userDir/施工日志.xlsx.
    const QString name = m_displayName.isEmpty() ? QStringLiteral("施工日志") : m_displayName;
    SheetOutput::exportExcel(*m_workbook, QDir(m_userDir).filePath(name + QStringLiteral(".xlsx")),
                             m_prompter);
}

void TLoadDiaryDlg::print()
{
    m_grid->commitEdit();
    SheetOutput::printCurrentSheet(*m_workbook, m_prompter);
}

void TLoadDiaryDlg::preview()
{
    m_grid->commitEdit();
    SheetOutput::previewCurrentSheet(*m_workbook, this);
}

} // namespace tessel

/*
 * Builds and drives the construction-diary tool window, which has two tabs. The first lists edited
 * tables from the database that the connection callback supplies, filtered by a typed date range;
 * the second lists the diary entries kept by the folder object under the program directory. Each
 * show makes sure the folder exists, refills the entries and lists every edited table newest
 * first. Double-clicking a record emits goToNodeRequested with its hidden info id. Entries are
 * created and viewed through a modal TLoadDiaryDlg, and deleted and renamed through the folder.
 */
#include "gui/records/TDiaryDlg.h"

#include "core/shell/Prompter.h"
#include "core/tree/EditedTablesListing.h"
#include "gui/records/TLoadDiaryDlg.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tessel {

namespace {
// Column order of m_records; InfoId to Flag are hidden but hold the ids that openRecord reads.
enum Column { EditDate, Name, Chain, InfoId, ParentId, IdxCode, Type, Flag };

// Dates are typed as digits and dots ("2025.3.14"); anything else is not a date.
QDate parseDate(const QString &text)
{
    // Two forms are tried in order: "2025.3.14" matches yyyy.M.d and "20250314" matches yyyyMMdd;
    // "2025.13.1" fails both and gives an invalid date.
    for (const QString &format : {QStringLiteral("yyyy.M.d"), QStringLiteral("yyyyMMdd")}) {
        const QDate date = QDate::fromString(text.trimmed(), format);
        if (date.isValid())
            return date;
    }
    return {};
}
// A drop-down calendar beside a date field: picking a day writes it as typed dates are written.
QToolButton *calendarButton(QLineEdit *edit, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(edit->objectName() + QStringLiteral("Calendar"));
    button->setArrowType(Qt::DownArrow);
    // The arrow says it drops down; the style's second menu arrow would only repeat it.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    button->setToolTip(QStringLiteral("选择日期"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    auto *calendar = new QCalendarWidget(menu);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    // Each time it drops down, the calendar opens on the typed date, or on today when the field
    // holds no valid date.
    QObject::connect(menu, &QMenu::aboutToShow, calendar, [edit, calendar] {
        const QDate typed = parseDate(edit->text());
        calendar->setSelectedDate(typed.isValid() ? typed : QDate::currentDate());
    });
    QObject::connect(calendar, &QCalendarWidget::clicked, menu, [edit, menu](QDate date) {
        // Written as yyyy.M.d, so 4 March 2025 becomes "2025.3.4", which parseDate reads back.
        edit->setText(date.toString(QStringLiteral("yyyy.M.d")));
        menu->close();
    });
    button->setMenu(menu);
    return button;
}
} // namespace

TDiaryDlg::TDiaryDlg(const QString &programDir, const QString &templatePath, const QString &userDir,
                     Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_folder(programDir), m_templatePath(templatePath), m_userDir(userDir),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("TDiaryDlg"));
    setWindowTitle(QStringLiteral("施工日志"));
    // A non-modal tool window kept above others, so the main window stays usable; with
    // delete-on-close off, closing only hides the dialog and the same object can be shown again.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto makeButton = [this](const QString &caption, const char *name, void (TDiaryDlg::*slot)()) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        m_buttons << button;
        return button;
    };

    m_pages = new QTabWidget(this);
    auto *recordPage = new QWidget;
    auto *recordLayout = new QVBoxLayout(recordPage);
    m_records = new QTreeWidget(recordPage);
    m_records->setObjectName(QStringLiteral("lstFind"));
    m_records->setRootIsDecorated(false);
    m_records->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_records->setHeaderLabels({QStringLiteral("修改日期"), QStringLiteral("名称"),
                                QStringLiteral("所属节点"), QStringLiteral("tcInfoID"),
                                QStringLiteral("tcPID"), QStringLiteral("tcIdxCode"),
                                QStringLiteral("tcType"), QStringLiteral("tcFlag")});
    // Columns 3 to 7 (InfoId to Flag) are hidden from view but still filled by listRange.
    for (int column = InfoId; column <= Flag; ++column)
        m_records->setColumnHidden(column, true);
    m_records->header()->setSectionResizeMode(Chain, QHeaderView::Stretch);
    connect(m_records, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openRecord(m_records->indexOfTopLevelItem(item)); });
    recordLayout->addWidget(m_records, 1);
    auto *range = new QHBoxLayout;
    // One validator, shared by both fields, lets through only digits and dots; it does not check
    // that the text is a real date, which parseDate does.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    m_from = new QLineEdit(recordPage);
    m_from->setObjectName(QStringLiteral("cxDateEdit1"));
    m_to = new QLineEdit(recordPage);
    m_to->setObjectName(QStringLiteral("cxDateEdit2"));
    for (QLineEdit *edit : {m_from, m_to}) {
        edit->setValidator(validator);
        edit->setPlaceholderText(QStringLiteral("2025.1.1"));
        // Pressing Return in either field runs the same search as the button.
        connect(edit, &QLineEdit::returnPressed, this, &TDiaryDlg::search);
    }
    range->addWidget(m_from);
    range->addWidget(calendarButton(m_from, recordPage));
    range->addWidget(new QLabel(QStringLiteral("至"), recordPage));
    range->addWidget(m_to);
    range->addWidget(calendarButton(m_to, recordPage));
    range->addWidget(makeButton(QStringLiteral("查询记录"), "actSearch", &TDiaryDlg::search));
    recordLayout->addLayout(range);
    m_pages->addTab(recordPage, QStringLiteral("修改记录"));

    auto *diaryPage = new QWidget;
    auto *diaryLayout = new QVBoxLayout(diaryPage);
    diaryLayout->addWidget(new QLabel(QStringLiteral("施工日志列表"), diaryPage));
    m_entries = new QListWidget(diaryPage);
    m_entries->setObjectName(QStringLiteral("lstDiary"));
    connect(m_entries, &QListWidget::itemDoubleClicked, this, &TDiaryDlg::viewEntry);
    diaryLayout->addWidget(m_entries, 1);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(makeButton(QStringLiteral("新建"), "actNew", &TDiaryDlg::newEntry));
    entryButtons->addWidget(makeButton(QStringLiteral("删除"), "actDel", &TDiaryDlg::deleteEntry));
    entryButtons->addWidget(makeButton(QStringLiteral("重命名"), "actRename", &TDiaryDlg::renameEntry));
    entryButtons->addWidget(makeButton(QStringLiteral("查看"), "actLook", &TDiaryDlg::viewEntry));
    diaryLayout->addLayout(entryButtons);
    m_pages->addTab(diaryPage, QStringLiteral("施工日志"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(620, 480);
}

QPushButton *TDiaryDlg::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TDiaryDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, not only the first, so the entries and records take in changes made
    // while the window was hidden; the records tab is brought to the front.
    if (!m_folder.ensure())
        m_prompter.warn(QStringLiteral("不能创建文件夹“%1”").arg(m_folder.path()));
    fillEntries();
    m_pages->setCurrentIndex(0);
    listRange(EditedTablesListing::earliest(), EditedTablesListing::latest());
}

void TDiaryDlg::fillEntries()
{
    m_entries->clear();
    m_entries->addItems(m_folder.entries());
    if (m_entries->count() > 0)
        m_entries->setCurrentRow(0);
}

void TDiaryDlg::listRange(const QDate &from, const QDate &to)
{
    // Rows of a project that is no longer open would lead nowhere, so they go too.
    m_records->clear();
    // The callback is asked on each listing; with no callback or no database the table stays empty
    // and no message is shown.
    const DbConnection *db = m_connection ? m_connection() : nullptr;
    if (!db)
        return;
    QList<EditedTablesListing::Row> rows;
    QString error;
    // The rows come sorted newest first.
    if (!EditedTablesListing::list(*db, from, to, EditedTablesListing::Order::NewestFirst, &rows, &error)) {
        m_prompter.warn(QStringLiteral("不能读取修改记录：") + error);
        return;
    }
    // Each row becomes a top-level item whose texts follow the Column order.
    for (const EditedTablesListing::Row &row : rows)
        new QTreeWidgetItem(m_records, {row.editDate, row.name, row.chain, row.id, row.parentId, row.idxCode,
                                        QString::number(row.type), QString::number(row.flag)});
    if (m_records->topLevelItemCount() > 0)
        m_records->setCurrentItem(m_records->topLevelItem(0));
}

void TDiaryDlg::search()
{
    const QString fromText = m_from->text().trimmed();
    const QString toText = m_to->text().trimmed();
    // Both fields empty lists the full range, as the show event does.
    if (fromText.isEmpty() && toText.isEmpty()) {
        listRange(EditedTablesListing::earliest(), EditedTablesListing::latest());
        return;
    }
    // With only one field filled, the search does nothing until both are set.
    if (fromText.isEmpty() || toText.isEmpty())
        return;
    const QDate from = parseDate(fromText);
    const QDate to = parseDate(toText);
    if (!from.isValid() || !to.isValid()) {
        m_prompter.warn(QStringLiteral("日期格式不正确，请按“2025.3.14”的格式输入"));
        return;
    }
    // A reversed range, such as 2025.3.14 to 2025.3.1, is reported with RangeMessage and not
    // swapped.
    if (to < from) {
        m_prompter.inform(RangeMessage);
        return;
    }
    listRange(from, to);
}

void TDiaryDlg::openRecord(int row)
{
    // topLevelItem gives null for a row out of range, so nothing is emitted; the signal carries
    // the hidden InfoId text.
    if (const QTreeWidgetItem *item = m_records->topLevelItem(row))
        emit goToNodeRequested(item->text(InfoId));
}

QString TDiaryDlg::focusedEntry() const
{
    const QListWidgetItem *item = m_entries->currentItem();
    return item ? item->text() : QString();
}

bool TDiaryDlg::openEditor(const QString &displayName)
{
    // An empty displayName opens the editor on a new entry; a true result means it was accepted,
    // and callers refresh the list on that.
    TLoadDiaryDlg editor(m_folder, displayName, m_templatePath, m_userDir, m_prompter, this);
    return editor.exec() == QDialog::Accepted;
}

void TDiaryDlg::newEntry()
{
    if (openEditor({}))
        fillEntries();
}

void TDiaryDlg::viewEntry()
{
    const QString name = focusedEntry();
    // A focused name whose entry is gone is warned about, and the stale list is rebuilt instead of
    // opening the editor.
    if (!name.isEmpty() && !m_folder.contains(name)) {
        m_prompter.warn(QStringLiteral("找不到施工日志“%1”").arg(name));
        fillEntries();
        return;
    }
    // Without a focused row a new entry is made, as "新建" does.
    if (openEditor(name) && name.isEmpty())
        fillEntries();
}

void TDiaryDlg::deleteEntry()
{
    QListWidgetItem *item = m_entries->currentItem();
    if (!item)
        return;
    QString error;
    // The row is removed only after the entry is removed; on failure the row stays and the reason
    // is shown.
    if (!m_folder.remove(item->text(), &error)) {
        m_prompter.error(QStringLiteral("不能删除“%1”：%2").arg(item->text(), error));
        return;
    }
    delete item;
}

void TDiaryDlg::renameEntry()
{
    const QString current = focusedEntry();
    if (current.isEmpty())
        return;
    QString proposal = current;
    // Loops until the name is accepted, left unchanged or fails, or the question is cancelled;
    // Conflict and Invalid show the message and ask again, proposing the rejected name trimmed.
    for (;;) {
        std::optional<QString> name;
        // When set, m_askName replaces the input dialog; an empty optional from it ends the rename
        // as a cancel does.
        if (m_askName) {
            name = m_askName(this, RenamePrompt, proposal);
        } else {
            bool ok = false;
            const QString text = QInputDialog::getText(this, QStringLiteral("命名"), RenamePrompt,
                                                       QLineEdit::Normal, proposal, &ok);
            // Only OK gives a name; Cancel leaves name empty, and the check below returns.
            if (ok)
                name = text;
        }
        if (!name)
            return;
        QString message;
        // Renamed refreshes the list; Unchanged returns without refreshing, and Failed shows an
        // error and stops asking.
        switch (m_folder.rename(current, *name, &message)) {
        case DiaryFolder::RenameResult::Renamed:
            fillEntries();
            return;
        case DiaryFolder::RenameResult::Unchanged:
            return;
        case DiaryFolder::RenameResult::Conflict:
        case DiaryFolder::RenameResult::Invalid:
            m_prompter.inform(message);
            proposal = name->trimmed();
            continue;
        case DiaryFolder::RenameResult::Failed:
            m_prompter.error(message);
            return;
        }
    }
}

} // namespace tessel

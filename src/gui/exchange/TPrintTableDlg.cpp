/*
 * A non-modal tool window that lists a project's tables within a typed date range and prints the
 * ticked ones as one batch. search turns the two date texts into a BatchPrint::Range and asks
 * BatchPrint::list for rows through the session callback. listRows keeps them in m_rows and stores
 * each item's index in RowRole, which double-click and printTicked use to get back to the row.
 * printTicked asks for a printer once through m_setup, prints with BatchPrint::print and then
 * finishes PDF output. The session is fetched from m_session on every call, so the window keeps no
 * session pointer.
 */
#include "gui/exchange/TPrintTableDlg.h"

#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/workbook/PrinterOutput.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Item data in column 0 under this role is the row's index into m_rows.
constexpr int RowRole = Qt::UserRole;

// The default m_setup: the standard print dialog, false when it is cancelled.
bool askForPrinter(QPrinter &printer, QWidget *owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(u"批量打印"_s);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TPrintTableDlg::TPrintTableDlg(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_setup(askForPrinter)
{
    setObjectName(u"TPrintTableDlg"_s);
    setWindowTitle(u"批量打印"_s);
    // Stays on top but non-modal, so the main window stays usable while a double-click emits
    // goToNodeRequested.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *dates = new QHBoxLayout;
    m_from = new QLineEdit(this);
    m_to = new QLineEdit(this);
    // Digits and the date separators only: a typed date is checked when the list is made.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(u"[0-9./-]*"_s), this);
    for (QLineEdit *edit : {m_from, m_to}) {
        edit->setValidator(validator);
        // A sample date would read as a chosen one; the format is the hint.
        edit->setPlaceholderText(u"年-月-日"_s);
        edit->setMaximumWidth(120);
    }
    m_from->setObjectName(u"cxDateEdit1"_s);
    m_to->setObjectName(u"cxDateEdit2"_s);
    dates->addWidget(new QLabel(u"时间："_s, this));
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(u"到"_s, this));
    dates->addWidget(m_to);
    // Each button is kept in m_buttons so button() can find it by caption.
    const auto addButton = [this](QBoxLayout *row, const QString &caption, auto slot) {
        auto *button = new QPushButton(caption, this);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, slot);
        m_buttons << button;
    };
    addButton(dates, u"查询"_s, [this] { search(); });
    dates->addStretch();
    layout->addLayout(dates);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"lstTables"_s);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QString(), u"名称"_s, u"所属节点名"_s, u"修改时间"_s});
    m_list->header()->resizeSection(0, 28);
    m_list->header()->resizeSection(1, 200);
    m_list->header()->resizeSection(2, 260);
    layout->addWidget(m_list, 1);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        // Sends the clicked row's id for the main window to go to that node.
        emit goToNodeRequested(m_rows.value(item->data(0, RowRole).toInt()).id);
    });

    auto *bottom = new QHBoxLayout;
    addButton(bottom, u"全选"_s, [this] { setAllTicks(true); });
    addButton(bottom, u"全不选"_s, [this] { setAllTicks(false); });
    addButton(bottom, u"反选"_s, [this] { invertTicks(); });
    bottom->addStretch();
    addButton(bottom, u"打印"_s, [this] { printTicked(); });
    addButton(bottom, u"退出"_s, [this] { close(); });
    layout->addLayout(bottom);
    resize(720, 480);
}

QPushButton *TPrintTableDlg::button(const QString &caption) const
{
    // Linear search by exact caption; null when no button has it.
    for (QPushButton *button : m_buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

void TPrintTableDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is queried again every time the window is shown.
    search();
}

void TPrintTableDlg::search()
{
    const BatchPrint::Range range = BatchPrint::range(m_from->text(), m_to->text());
    // Nothing leaves the current list untouched; every other status clears it first, so an invalid
    // range or failed query shows no stale rows.
    if (range.status == BatchPrint::Range::Status::Nothing)
        return;
    listRows({});
    if (range.status == BatchPrint::Range::Status::Invalid) {
        m_prompter.inform(range.message);
        return;
    }
    // Without a session callback, or with no open session, the list stays empty.
    ProjectSession *session = m_session ? m_session() : nullptr;
    if (!session)
        return;
    QList<BatchPrint::Row> rows;
    QString error;
    if (!BatchPrint::list(session->connection(), range, &rows, &error)) {
        m_prompter.warn(u"无法读取工程中的表格：%1"_s.arg(error));
        return;
    }
    listRows(rows);
}

void TPrintTableDlg::listRows(const QList<BatchPrint::Row> &rows)
{
    m_rows = rows;
    m_list->clear();
    for (int i = 0; i < rows.size(); ++i) {
        const BatchPrint::Row &row = rows.at(i);
        auto *item = new QTreeWidgetItem(m_list, {QString(), row.name, row.chain, row.editDate});
        // The item's RowRole is its position i in m_rows, set when the list is built.
        item->setData(0, RowRole, i);
        item->setToolTip(2, row.chain); // long chains are cut in the column
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // New rows start ticked.
        item->setCheckState(0, Qt::Checked);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void TPrintTableDlg::setAllTicks(bool ticked)
{
    // Changes ticks only; the selection stays as it is.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void TPrintTableDlg::invertTicks()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TPrintTableDlg::printTicked()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    ProjectSession *session = m_session ? m_session() : nullptr;
    if (!session)
        return;
    QList<BatchPrint::Row> ticked;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const BatchPrint::Row &row = m_rows.at(item->data(0, RowRole).toInt());
        // Only ticked rows whose type is 2 are printed; other ticked rows are passed over.
        if (item->checkState(0) == Qt::Checked && row.type == 2)
            ticked << row;
    }
    if (ticked.isEmpty())
        return;
    // The printer is chosen once for the whole batch; the tables then print without questions.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(u"批量打印"_s);
    // A cancelled printer question abandons the batch before anything prints.
    if (!m_setup(printer, this))
        return;
    ProgressWindow progress(this);
    m_result = BatchPrint::print(*session, ticked, &printer, &progress);
    // Printed to a PDF file: its text layer is mended like an exported PDF's.
    QString error;
    // The PDF is finished only after a successful print; if finishing fails, the whole result
    // becomes a failure with its error.
    if (m_result.ok && !PrinterOutput::finishPdfFile(printer, m_result.drawn, &error)) {
        m_result.ok = false;
        m_result.error = error;
    }
    // Warns when the batch failed or when any single table failed, using BatchPrint's text.
    if (!m_result.ok || !m_result.failed.isEmpty())
        m_prompter.warn(BatchPrint::failureText(m_result));
}

} // namespace tessel

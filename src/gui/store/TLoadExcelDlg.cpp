/*
 * Builds the batch-import dialog: a four-column list whose rows match m_outcomes one to one by
 * index, a column of action buttons, and a summary label with a progress bar. addFiles and
 * removeFocused change an outcome and its tree item at the same index, and showRow copies one
 * outcome into its item, so the list and m_outcomes must always change together. importFiles hands
 * the rows not yet imported to ExcelBatchImport, rewrites each row as its result arrives and
 * collects imported nodes in m_imported. updateButtons runs after every change: it disables the
 * buttons during a run and recounts the summary.
 */
#include "gui/store/TLoadExcelDlg.h"

#include "gui/shell/ProgressWindow.h"

#include <QBrush>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessel {

namespace {

using State = ExcelBatchImport::Outcome::State;

// Maps an outcome state to the text of the 导入状态 column; the empty text after the switch covers a
// value outside the three listed states.
QString stateText(State state)
{
    switch (state) {
    case State::Pending:
        return QStringLiteral("未导入");
    case State::Imported:
        return QStringLiteral("导入完成");
    case State::Failed:
        return QStringLiteral("导入失败");
    }
    return {};
}

} // namespace

TLoadExcelDlg::TLoadExcelDlg(DbConnection &db, const QString &directoryId, QWidget *parent)
    : TBaseDlg(parent), m_db(db), m_directoryId(directoryId)
{
    setObjectName(QStringLiteral("TLoadExcelDlg"));
    setWindowTitle(QStringLiteral("导入Excel(批量)"));
    setHeaderTitle(QStringLiteral("Excel源文件列表"));
    resize(900, 440);

    auto *body = new QHBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstExcelList"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("文件"), QStringLiteral("导入状态"), QStringLiteral("说明")});
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(OrderColumn, 48);
    m_list->setColumnWidth(FileColumn, 380);
    m_list->setColumnWidth(StateColumn, 80);
    // Long paths and reasons keep their start and their end (the file name); the whole text is
    // the tool tip.
    m_list->setTextElideMode(Qt::ElideMiddle);
    body->addWidget(m_list, 1);

    auto *buttons = new QVBoxLayout;
    // Caption and slot of each action button; button() later finds buttons by these same captions,
    // so a caption changed here must also change in updateButtons.
    const QList<std::pair<QString, void (TLoadExcelDlg::*)()>> actions = {
        {QStringLiteral("添加"), &TLoadExcelDlg::chooseFiles},
        {QStringLiteral("删除"), &TLoadExcelDlg::removeFocused},
        {QStringLiteral("导入"), &TLoadExcelDlg::importFiles},
    };
    for (const auto &[caption, slot] : actions) {
        auto *button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        m_buttons << button;
    }
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    // The dialog ends Accepted once any import has succeeded, even if later rows failed, so the
    // caller knows to read importedNodes().
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_imported.isEmpty())
            reject();
        else
            accept();
    });
    buttons->addWidget(close);
    m_buttons << close;
    body->addLayout(buttons);
    contentLayout()->addLayout(body, 1);

    auto *bottom = new QHBoxLayout;
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbImport"));
    m_progress->setFormat(QStringLiteral("%v/%m"));
    // A range of 0..1 at value 0 leaves the bar empty; a 0..0 range would make QProgressBar show a
    // busy indicator instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false); // no count before an import has run
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(m_progress, 1);
    contentLayout()->addLayout(bottom);
    updateButtons();
}

QPushButton *TLoadExcelDlg::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QStringList TLoadExcelDlg::files() const
{
    QStringList paths;
    for (const ExcelBatchImport::Outcome &outcome : m_outcomes)
        paths << outcome.path;
    return paths;
}

void TLoadExcelDlg::chooseFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("添加"), QString(),
                                                            QStringLiteral("Excel文件(*.xls *.xlsx)"));
    addFiles(paths);
}

void TLoadExcelDlg::addFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        ExcelBatchImport::Outcome outcome;
        outcome.path = path;
        m_outcomes << outcome;
        auto *item = new QTreeWidgetItem(m_list);
        item->setTextAlignment(OrderColumn, Qt::AlignCenter);
        // The new item is the last top-level item, so its index equals that of the outcome just
        // appended, and showRow fills it from that outcome.
        showRow(int(m_outcomes.size()) - 1);
    }
    // Focuses the first row only when nothing was focused, so 删除 has a target and an existing
    // focus is not moved.
    if (!paths.isEmpty() && !m_list->currentItem())
        m_list->setCurrentItem(m_list->topLevelItem(0));
    updateButtons();
}

void TLoadExcelDlg::removeFocused()
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || m_running)
        return;
    delete m_list->takeTopLevelItem(row);
    m_outcomes.removeAt(row);
    // Rows after the removed one move up by one, so their 序号 texts are renumbered; for example,
    // removing row 1 of 4 rewrites rows 1 and 2 as numbers 2 and 3.
    for (int i = row; i < m_outcomes.size(); ++i)
        showRow(i);
    updateButtons();
}

void TLoadExcelDlg::showRow(int row)
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    const ExcelBatchImport::Outcome &outcome = m_outcomes[row];
    item->setText(OrderColumn, QString::number(row + 1));
    item->setText(FileColumn, outcome.path);
    item->setToolTip(FileColumn, outcome.path);
    item->setText(StateColumn, stateText(outcome.state));
    item->setText(ReasonColumn, outcome.reason);
    item->setToolTip(ReasonColumn, outcome.reason);
    item->setForeground(StateColumn, outcome.state == State::Failed     ? QBrush(Qt::red)
                                     : outcome.state == State::Imported ? QBrush(Qt::darkGreen)
                                                                        : QBrush());
}

void TLoadExcelDlg::updateButtons()
{
    // Failed rows count as pending, so 导入 stays enabled to retry them; with an empty list any_of
    // is false and 导入 is disabled.
    const bool pending =
        std::any_of(m_outcomes.begin(), m_outcomes.end(),
                    [](const ExcelBatchImport::Outcome &o) { return o.state != State::Imported; });
    button(QStringLiteral("添加"))->setEnabled(!m_running);
    button(QStringLiteral("删除"))->setEnabled(!m_running && !m_outcomes.isEmpty());
    button(QStringLiteral("导入"))->setEnabled(!m_running && pending);
    button(QStringLiteral("退出"))->setEnabled(!m_running);
    int imported = 0;
    int failed = 0;
    for (const ExcelBatchImport::Outcome &o : std::as_const(m_outcomes)) {
        imported += o.state == State::Imported;
        failed += o.state == State::Failed;
    }
    m_summary->setText(
        QStringLiteral("共%1个文件，已导入%2个，失败%3个").arg(m_outcomes.size()).arg(imported).arg(failed));
}

void TLoadExcelDlg::importFiles()
{
    // rows records each selected list row in the same order as paths, so rows[k] is the list row
    // of paths[k]; for example, if row 1 is already imported, paths holds rows 0 and 2 and rows is
    // {0, 2}.
    QList<int> rows;
    QStringList paths;
    for (int i = 0; i < m_outcomes.size(); ++i) {
        if (m_outcomes[i].state != State::Imported) {
            rows << i;
            paths << m_outcomes[i].path;
        }
    }
    if (paths.isEmpty() || m_running)
        return;
    m_running = true;
    updateButtons();
    m_progress->setRange(0, int(paths.size()));
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    // The progress window lives only on the stack of this call; ExcelBatchImport::importFiles
    // receives its address and must be finished with it before this function returns.
    ProgressWindow window(this);
    ExcelBatchImport::importFiles(m_db, m_directoryId, paths, &window,
                                  [&](int index, const ExcelBatchImport::Outcome &outcome) {
                                      // index counts positions within paths, not list rows; rows
                                      // turns it back into the list row, and index + 1 is the
                                      // number of files finished, shown on the bar.
                                      const int row = rows[index];
                                      m_outcomes[row] = outcome;
                                      if (outcome.state == State::Imported)
                                          m_imported << outcome.node;
                                      showRow(row);
                                      m_list->scrollToItem(m_list->topLevelItem(row));
                                      m_progress->setValue(index + 1);
                                  });
    m_running = false;
    updateButtons();
}

} // namespace tessel

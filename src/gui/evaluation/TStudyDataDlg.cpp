/*
 * Shows and edits the standard-set lines of whichever template or table node the linked cell
 * editor has on screen, in a tool window that stays on top without blocking. setEditor ties the
 * window to one TEditCellDlg. reload rebuilds m_lines whenever that document's shown node changes
 * or the editor is destroyed, and without lines every act_ button except 确定 and 关闭 is disabled.
 * Every change goes through StandardSetLines and the grid is then refilled from it; m_filling and
 * signal blockers stop those refills being read back as edits. The position buttons read the
 * editor grid's current selection.
 */
#include "gui/evaluation/TStudyDataDlg.h"

#include "core/evaluation/StseFile.h"
#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/ProjectSession.h"
#include "core/table/ProjectDocument.h"
#include "core/workbook/Workbook.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

using Column = StandardSetLines::Column;

// A description and a pattern joined by a pipe, handed to the Prompter file pickers for both
// import and export.
const QString Filter = QStringLiteral("学习数据设置|*.stse");

} // namespace

TStudyDataDlg::TStudyDataDlg(const TSysSettingConfig &settings, Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_settings(settings), m_prompter(prompter), m_progress(this)
{
    setObjectName(QStringLiteral("TStudyDataDlg"));
    setWindowTitle(QStringLiteral("学习数据设置"));
    setHeaderTitle(QStringLiteral("生成学习数据"));
    // With Qt::Tool, the stay-on-top hint and setModal(false) below, the window stays above the
    // cell editor while that window still takes input.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    // The rates and the standard in force.
    auto *top = new QHBoxLayout;
    auto *rates = new QGroupBox(QStringLiteral("合格率(%)"), this);
    auto *ratesLayout = new QHBoxLayout(rates);
    // Each rate box is bound to its column. A finished value calls onRateChanged, which writes it
    // into the lines and refills the grid.
    auto rateField = [this, ratesLayout](const QString &caption, const char *name, Column column) {
        ratesLayout->addWidget(new QLabel(caption, this));
        auto *field = new QSpinBox(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setRange(0, 100);
        // A typed number counts once it is complete, not digit by digit.
        field->setKeyboardTracking(false);
        connect(field, &QSpinBox::valueChanged, this,
                [this, column](int value) { onRateChanged(column, value); });
        ratesLayout->addWidget(field);
        return field;
    };
    m_gbRate = rateField(QStringLiteral("国标"), "edtGBRate", StandardSetLines::GBRate);
    m_qbRate = rateField(QStringLiteral("企标"), "edtQBRate", StandardSetLines::QBRate);
    m_errRate = rateField(QStringLiteral("误差比例"), "edtErrRate", StandardSetLines::ErrRate);
    top->addWidget(rates);

    auto *standard = new QGroupBox(this);
    auto *standardLayout = new QHBoxLayout(standard);
    m_gb = new QCheckBox(QStringLiteral("国标"), this);
    m_gb->setObjectName(QStringLiteral("chkGB"));
    m_gbPicture = new QLabel(this);
    m_gbPicture->setObjectName(QStringLiteral("imgGB"));
    m_qb = new QCheckBox(QStringLiteral("企标"), this);
    m_qb->setObjectName(QStringLiteral("chkQB"));
    m_qbPicture = new QLabel(this);
    m_qbPicture->setObjectName(QStringLiteral("imgQB"));
    auto *group = new QButtonGroup(this);
    // The group is exclusive, so the two check boxes act as a radio pair and a click cannot leave
    // both unticked.
    group->setExclusive(true);
    group->addButton(m_gb);
    group->addButton(m_qb);
    // The handlers use clicked, not toggled, so only a user click calls setGB. reload's setChecked
    // never writes the standard back.
    connect(m_gb, &QCheckBox::clicked, this, [this] { onStandardClicked(true); });
    connect(m_qb, &QCheckBox::clicked, this, [this] { onStandardClicked(false); });
    standardLayout->addWidget(m_gb);
    standardLayout->addWidget(m_gbPicture);
    standardLayout->addSpacing(12);
    standardLayout->addWidget(m_qb);
    standardLayout->addWidget(m_qbPicture);
    top->addWidget(standard);
    top->addStretch(1);
    contentLayout()->addLayout(top);

    m_grid = new QTableWidget(0, StandardSetLines::ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("lstStudyData"));
    QStringList captions;
    for (int c = 0; c < StandardSetLines::ColumnCount; ++c)
        captions << StandardSetLines::caption(Column(c));
    m_grid->setHorizontalHeaderLabels(captions);
    // Hidden columns still hold text, because fillLine fills every column whether it is visible or
    // not.
    for (int c = 0; c < StandardSetLines::ColumnCount; ++c)
        m_grid->setColumnHidden(c, StandardSetLines::isHidden(Column(c)));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing start a cell edit directly; the result arrives in onItemChanged.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The context menu opens only while lines are loaded. Its actions are not widgets, so reload's
    // enabling loop does not reach them.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableWidget::itemChanged, this, &TStudyDataDlg::onItemChanged);
    contentLayout()->addWidget(m_grid, 1);

    m_menu = new QMenu(this);
    addMenuAction(QStringLiteral("act_GBToQB"), QStringLiteral("国标=企标"), &TStudyDataDlg::gbToQb);
    addMenuAction(QStringLiteral("act_SetJLDW"), QStringLiteral("设置监理单位"),
                  &TStudyDataDlg::setSupervision);
    addMenuAction(QStringLiteral("act_AddColNum"), QStringLiteral("增加行列号"),
                  &TStudyDataDlg::shiftColumns);
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_lines)
            m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    auto *positions = new QHBoxLayout;
    auto *rows = new QVBoxLayout;
    rows->addLayout(positions);
    auto *files = new QHBoxLayout;
    rows->addLayout(files);
    contentLayout()->addLayout(rows);

    auto *current = positions;
    // The lambda holds current by reference, so switching current to files below sends the later
    // buttons to the second row. It is called only inside this constructor, while that local
    // lives.
    auto button = [this, &current](const QString &name, const QString &caption,
                                   void (TStudyDataDlg::*slot)()) {
        QAbstractButton *b = addButton(name, caption, slot);
        current->addWidget(b);
        return b;
    };
    button(QStringLiteral("act_Append"), QStringLiteral("添加"), &TStudyDataDlg::append);
    button(QStringLiteral("act_Delete"), QStringLiteral("删除"), &TStudyDataDlg::removeSelected);
    button(QStringLiteral("act_GroupPos"), QStringLiteral("多组位置"), &TStudyDataDlg::groupPosition);
    button(QStringLiteral("act_CellSet"), QStringLiteral("单元格设置"), &TStudyDataDlg::cellSetting);
    button(QStringLiteral("act_PDPos"), QStringLiteral("评定位置"), &TStudyDataDlg::verdictPosition);
    button(QStringLiteral("act_CopyNode"), QStringLiteral("复制选中节点"), &TStudyDataDlg::copySelected);
    button(QStringLiteral("act_AllPick"), QStringLiteral("全选"), &TStudyDataDlg::selectAll);
    positions->addStretch(1);
    current = files;
    button(QStringLiteral("act_Load"), QStringLiteral("导入数据"), &TStudyDataDlg::importData);
    button(QStringLiteral("act_Export"), QStringLiteral("导出数据"), &TStudyDataDlg::exportData);
    // With a null slot, addButton leaves the button unconnected. The generate and evaluate clicks
    // are passed on as signals for the owner to handle.
    QAbstractButton *generate =
        button(QStringLiteral("act_Spotcheck"), QStringLiteral("生成学习数据"), nullptr);
    connect(generate, &QAbstractButton::clicked, this, &TStudyDataDlg::generateRequested);
    QAbstractButton *evaluate = button(QStringLiteral("act_PDCell"), QStringLiteral("表格评定"), nullptr);
    connect(evaluate, &QAbstractButton::clicked, this, &TStudyDataDlg::evaluateRequested);
    files->addStretch(1);
    QAbstractButton *ok = button(QStringLiteral("act_OK"), QStringLiteral("确定"), nullptr);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    QAbstractButton *cancel = button(QStringLiteral("act_Cancel"), QStringLiteral("关闭"), nullptr);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    // shiftColumns asks for its number through this member. A cancelled dialog (ok false) gives
    // nothing, which ends shiftColumns' loop.
    m_askInteger = [this](const QString &label) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("增加行列号"), label,
                                                   QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    resize(860, 440);
}

QAbstractButton *TStudyDataDlg::addButton(const QString &name, const QString &caption,
                                          void (TStudyDataDlg::*slot)())
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    // The button is not auto-default, so pressing Enter while editing a rate or a grid cell does
    // not click it.
    b->setAutoDefault(false);
    if (slot)
        connect(b, &QPushButton::clicked, this, slot);
    return b;
}

QAction *TStudyDataDlg::addMenuAction(const QString &name, const QString &caption,
                                      void (TStudyDataDlg::*slot)())
{
    QAction *action = m_menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QSpinBox *TStudyDataDlg::rateField(Column column) const
{
    switch (column) {
    case StandardSetLines::GBRate:
        return m_gbRate;
    case StandardSetLines::QBRate:
        return m_qbRate;
    case StandardSetLines::ErrRate:
        return m_errRate;
    default:
        // Any column other than the three rates has no field.
        return nullptr;
    }
}

void TStudyDataDlg::showFor(TEditCellDlg *editor)
{
    {
        // Setting the fields on opening changes no line.
        const QSignalBlocker gb(m_gbRate), qb(m_qbRate), err(m_errRate);
        // Each opening starts the boxes at 100, 100 and 0, and later appends take these values.
        m_gbRate->setValue(100);
        m_qbRate->setValue(100);
        m_errRate->setValue(0);
    }
    // Pictures are read again on every opening, so changed picture settings show the next time the
    // window opens.
    loadPictures();
    setEditor(editor);
    show();
    raise();
    activateWindow();
}

void TStudyDataDlg::loadPictures()
{
    auto load = [this](QLabel *label, const QString &name) {
        // An empty picture name, a missing file or an unreadable image each give a null pixmap,
        // and the label is then hidden rather than left blank.
        const QString path = name.isEmpty() ? QString() : m_settings.specialPicturePath(name);
        const QPixmap picture = QFileInfo(path).isFile() ? QPixmap(path) : QPixmap();
        label->setPixmap(picture.isNull()
                             ? QPixmap()
                             : picture.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->setVisible(!picture.isNull());
    };
    load(m_gbPicture, m_settings.trianglePicture());
    load(m_qbPicture, m_settings.circlePicture());
}

void TStudyDataDlg::setEditor(TEditCellDlg *editor)
{
    // The old connections are dropped first, so a previous editor's document no longer triggers
    // reload here.
    disconnect(m_shownConnection);
    disconnect(m_destroyedConnection);
    m_editor = editor;
    if (editor) {
        m_shownConnection =
            connect(&editor->document(), &ProjectDocument::shownChanged, this, &TStudyDataDlg::reload);
        // The project window closed: nothing is left to show.
        m_destroyedConnection = connect(editor, &QObject::destroyed, this, [this] {
            // m_editor is cleared before reload, so reload finds no document and empties the
            // window.
            m_editor = nullptr;
            reload();
        });
    }
    // reload runs at once, either for the new editor or, with none, to clear the grid.
    reload();
}

void TStudyDataDlg::reload()
{
    // The lines are dropped first. They are built again only for a shown template or table node,
    // and dropped again if loading fails.
    m_lines.reset();
    ProjectDocument *document = m_editor ? &m_editor->document() : nullptr;
    const bool shown = document && document->isShown() &&
                       (document->kind() == NodeKind::Template || document->kind() == NodeKind::Table);
    if (shown) {
        m_lines = std::make_unique<StandardSetLines>(document->session().connection());
        m_lines->setProgress(&m_progress);
        if (!m_lines->load(document->nodeId()))
            m_lines.reset();
    }
    {
        const QSignalBlocker gb(m_gb), qb(m_qb);
        // With no lines, 国标 is ticked by default.
        const bool isGB = !m_lines || m_lines->isGB();
        m_gb->setChecked(isGB);
        m_qb->setChecked(!isGB);
    }
    // Enabling goes by the act_ name prefix, so any button named that way follows the lines. 确定
    // and 关闭 stay usable so the window can always close.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.startsWith(QStringLiteral("act_")) && name != QStringLiteral("act_OK") &&
            name != QStringLiteral("act_Cancel"))
            w->setEnabled(m_lines != nullptr);
    }
    m_gb->setEnabled(m_lines != nullptr);
    m_qb->setEnabled(m_lines != nullptr);
    fillGrid();
    // focusLine(0) does nothing when the grid is empty.
    focusLine(0);
}

void TStudyDataDlg::fillGrid()
{
    // The blocker stops itemChanged for the refill. m_filling also covers fillLine when it is
    // called alone, without this blocker.
    const QSignalBlocker blocker(m_grid);
    m_filling = true;
    const int count = m_lines ? m_lines->count() : 0;
    m_grid->setRowCount(count);
    for (int line = 0; line < count; ++line)
        fillLine(line);
    m_filling = false;
}

void TStudyDataDlg::fillLine(int line)
{
    if (!m_lines || line < 0 || line >= m_lines->count())
        return;
    // fillLine runs both inside fillGrid and alone after an edit, so it restores the flag it found
    // rather than clearing it.
    const bool wasFilling = m_filling;
    m_filling = true;
    for (int c = 0; c < StandardSetLines::ColumnCount; ++c) {
        const QString text = m_lines->text(line, Column(c));
        // Existing items are reused and only changed texts are set, so unchanged cells are left
        // alone.
        QTableWidgetItem *item = m_grid->item(line, c);
        if (!item)
            m_grid->setItem(line, c, new QTableWidgetItem(text));
        else if (item->text() != text)
            item->setText(text);
    }
    m_filling = wasFilling;
}

void TStudyDataDlg::focusLine(int line)
{
    if (line < 0 || line >= m_grid->rowCount())
        return;
    // The current column is kept when moving to a line; with no current cell (-1), column 0 is
    // used.
    const int column = std::max(m_grid->currentColumn(), 0);
    m_grid->setCurrentCell(line, column);
    m_grid->scrollToItem(m_grid->item(line, column));
}

QList<int> TStudyDataDlg::selectedLines() const
{
    QList<int> lines;
    // Rows come in selection order, not sorted, and are passed to StandardSetLines that way.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        lines << index.row();
    return lines;
}

void TStudyDataDlg::onItemChanged(QTableWidgetItem *item)
{
    if (m_filling || !m_lines || !item)
        return;
    const int line = item->row();
    const auto column = Column(item->column());
    // An itemChanged whose text already matches the stored value, such as the same text typed
    // again, writes nothing.
    if (item->text() == m_lines->text(line, column))
        return;
    m_lines->edit(line, column, item->text());
    // The line shows what was stored (or its old values when the save failed).
    fillLine(line);
}

void TStudyDataDlg::onRateChanged(Column column, int value)
{
    if (!m_lines)
        return;
    m_lines->setRate(column, QString::number(value));
    fillGrid();
}

void TStudyDataDlg::onStandardClicked(bool gb)
{
    if (m_lines)
        m_lines->setGB(gb);
}

void TStudyDataDlg::append()
{
    if (!m_lines || !m_editor)
        return;
    // The new line takes the editor's current sheet and the three rates now in the boxes. A
    // negative result means no line was added, and focus stays where it was.
    const int line = m_lines->append(m_editor->grid()->sheet(), QString::number(m_gbRate->value()),
                                     QString::number(m_qbRate->value()), QString::number(m_errRate->value()));
    fillGrid();
    if (line >= 0)
        focusLine(line);
}

void TStudyDataDlg::removeSelected()
{
    if (!m_lines)
        return;
    const int current = m_grid->currentRow();
    if (m_lines->remove(selectedLines()) == 0)
        return;
    fillGrid();
    focusLine(std::min(current, m_lines->count() - 1));
}

void TStudyDataDlg::groupPosition()
{
    if (!m_lines || !m_editor)
        return;
    const CellRange selection = m_editor->grid()->selection();
    // Only the top-left cell of the editor grid's selection is used. The lines return the line to
    // focus next.
    const int next = m_lines->setGroupPosition(selectedLines(), selection.row1, selection.col1);
    fillGrid();
    focusLine(next);
}

void TStudyDataDlg::cellSetting()
{
    // At least one line is needed, since the result is written through the current row.
    if (!m_lines || !m_editor || m_lines->count() == 0)
        return;
    const int sheet = m_editor->grid()->sheet();
    const int next =
        m_lines->setCells(m_grid->currentRow(), sheet, m_editor->document().workbook().sheet(sheet),
                          m_editor->grid()->selection());
    fillGrid();
    focusLine(next);
}

void TStudyDataDlg::verdictPosition()
{
    if (!m_lines || !m_editor)
        return;
    const CellRange selection = m_editor->grid()->selection();
    const int next = m_lines->setVerdictPosition(selectedLines(), selection.row1, selection.col1);
    fillGrid();
    focusLine(next);
}

void TStudyDataDlg::exportData()
{
    if (!m_lines || m_lines->count() == 0)
        return;
    QString path = m_prompter.pickSaveFile(QStringLiteral("导出数据"), m_settings.userDir(), Filter);
    if (path.isEmpty())
        return;
    // The extension is compared case-insensitively, so a name that already ends in it, even in
    // capitals, is kept as typed.
    if (!path.endsWith(StseFile::Extension, Qt::CaseInsensitive))
        path += StseFile::Extension;
    QString error;
    if (!m_lines->exportTo(path, &error))
        m_prompter.error(QStringLiteral("导出学习数据失败：") + error);
}

void TStudyDataDlg::importData()
{
    if (!m_lines)
        return;
    const QString path = m_prompter.pickOpenFile(QStringLiteral("导入数据"), m_settings.userDir(), Filter);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        m_prompter.warn(QStringLiteral("此文件不存在！"));
        return;
    }
    QString error;
    const int before = m_lines->count();
    if (!m_lines->importFrom(path, &error)) {
        m_prompter.error(error);
        return;
    }
    fillGrid();
    focusLine(before < m_lines->count() ? before : 0);
}

void TStudyDataDlg::copySelected()
{
    if (!m_lines)
        return;
    const QList<int> copies = m_lines->copy(selectedLines());
    fillGrid();
    // Focus goes to the first of the new copies.
    if (!copies.isEmpty())
        focusLine(copies.first());
}

void TStudyDataDlg::selectAll()
{
    m_grid->selectAll();
}

void TStudyDataDlg::gbToQb()
{
    if (!m_lines)
        return;
    m_lines->gbToQb();
    fillGrid();
}

void TStudyDataDlg::setSupervision()
{
    if (!m_lines)
        return;
    m_lines->setSupervision(selectedLines());
    fillGrid();
}

void TStudyDataDlg::shiftColumns()
{
    if (!m_lines || !m_askInteger)
        return;
    // The selection is read once, before any prompt opens.
    const QList<int> lines = selectedLines();
    // The prompt repeats until it gets a positive integer or a cancel. Example: " 3 " shifts by 3,
    // while "0", "-2" or "abc" brings a notice and another prompt.
    for (;;) {
        const std::optional<QString> answer = m_askInteger(QStringLiteral("请输入一个整数："));
        if (!answer)
            return;
        bool ok = false;
        const int by = answer->trimmed().toInt(&ok);
        if (ok && by > 0) {
            m_lines->shiftColumns(lines, by);
            fillGrid();
            return;
        }
        m_prompter.inform(QStringLiteral("请重新输入一个大于0整数"));
    }
}

} // namespace tessel

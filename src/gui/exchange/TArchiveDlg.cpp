/*
 * Lets the user edit an archive plan of volumes, each an ordered list of documents.
 * VolumePlanEditor (m_editor) holds the plan, and the widgets are rebuilt from it after each
 * change. load() plans the volumes through ArchivePlanner before the window is shown. fillVolumes
 * then refreshes the volume rows, and it calls fillDocuments, fillCover and updatePreview for the
 * current volume, m_current. m_filling is raised while code sets widget contents, so the change
 * signals that follow are not taken as edits. The page limit is written to the database when it
 * changes, and save() writes the whole plan. generate() builds files for all volumes,
 * printVolumes() prints the chosen ones, and closing with changes asks whether to save.
 */
#include "gui/exchange/TArchiveDlg.h"

#include "core/archive/ArchivePlanner.h"
#include "core/archive/VolumeContents.h"
#include "core/archive/VolumeStore.h"
#include "core/shell/Prompter.h"
#include "core/store/ProjectSession.h"
#include "core/workbook/PdfTextLayer.h"
#include "core/workbook/Workbook.h"
#include "gui/shell/ProgressWindow.h"
#include "gui/shell/ShellServices.h"
#include "gui/workbook/CellGridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The selected rows of a flat list, top to bottom.
QList<int> selectedRows(const QTreeWidget *list)
{
    // Rows are sorted so callers can take first() as the topmost and last() as the bottommost
    // selected row, whatever order the clicks made.
    QList<int> rows;
    for (QTreeWidgetItem *item : list->selectedItems())
        rows << list->indexOfTopLevelItem(item);
    std::sort(rows.begin(), rows.end());
    return rows;
}

using Field = VolumePlanEditor::Field;

// The same red as the #c00000 of the totals label, used for a volume's page count when it is over
// the limit.
const QColor OverLimitColor(0xc0, 0x00, 0x00);

// The document list: rows dragged within it are reordered. The drop is handed to the dialog
// and the list is made again afterwards, so the view never moves rows itself.
class DocumentList : public QTreeWidget
{
public:
    using Drop = std::function<void(const QList<int> &rows, int position)>;
    explicit DocumentList(QWidget *parent) : QTreeWidget(parent) {}
    Drop onDrop;

protected:
    // Drops from any other source, or with no handler set, are refused.
    void dropEvent(QDropEvent *event) override
    {
        if (event->source() != this || !onDrop) {
            event->ignore();
            return;
        }
        QTreeWidgetItem *item = itemAt(event->position().toPoint());
        // Dropping on the lower half of row 3 gives position 4, on its upper half 3, and on empty
        // space below the rows the end of the list.
        int position = item ? indexOfTopLevelItem(item) : topLevelItemCount();
        if (item && dropIndicatorPosition() == QAbstractItemView::BelowItem)
            ++position;
        QList<int> rows;
        for (QTreeWidgetItem *selected : selectedItems())
            rows << indexOfTopLevelItem(selected);
        // A copy as far as the drag knows: the view must not remove the dragged rows itself.
        event->setDropAction(Qt::CopyAction);
        // The handler runs from the event loop, not inside the drop, because the list it refills
        // still holds the items of the running drag.
        event->accept();
        // After the drag has finished with the old rows.
        QTimer::singleShot(0, this, [this, rows, position] { onDrop(rows, position); });
    }
};

// The volume list takes documents dragged from the document list onto a volume: they go to
// its end.
class VolumeList : public QTreeWidget
{
public:
    using Drop = std::function<void(int volume)>;
    VolumeList(QWidget *parent, QWidget *documents) : QTreeWidget(parent), m_documents(documents) {}
    Drop onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Only drags that started in the document list are taken; anything else cannot enter the
        // volume list.
        if (event->source() == m_documents)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        QTreeWidgetItem *item = itemAt(event->position().toPoint());
        // A drop is offered only while the cursor is over a volume row, so empty space below the
        // rows shows no target.
        if (event->source() == m_documents && item) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void dropEvent(QDropEvent *event) override
    {
        QTreeWidgetItem *item = itemAt(event->position().toPoint());
        if (event->source() != m_documents || !item || !onDrop) {
            event->ignore();
            return;
        }
        const int volume = indexOfTopLevelItem(item);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The handler is deferred like the document list's, since it refills the document list
        // that the drag came from.
        QTimer::singleShot(0, this, [this, volume] { onDrop(volume); });
    }

private:
    QWidget *m_documents;
};

// The default printer question; it is kept in m_setupPrinter, which printVolumes calls, so another
// function can stand in its place.
bool askForPrinter(QPrinter &printer, QWidget *owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(u"组卷归档"_s);
    return dialog.exec() == QDialog::Accepted;
}

// The sheets of a workbook, one by one, appended to the preview under a label.
void appendSheets(Workbook &book, const WorkbookData &data, const QString &label)
{
    for (int i = 0; i < data.sheets.size(); ++i) {
        // Each sheet goes in by itself from a copy of the whole data holding only that sheet, so
        // every part gets its own label.
        WorkbookData one = data;
        one.sheets = {data.sheets[i]};
        if (book.appendSheetFrom(one) != 1)
            continue;
        // The first sheet takes the plain label and later ones add their number, e.g. 卷内目录 then
        // 卷内目录（2）; a sheet that fails to append is skipped but keeps its number in the count.
        book.setSheetLabel(book.sheetCount() - 1, i == 0 ? label : u"%1（%2）"_s.arg(label).arg(i + 1));
    }
}

} // namespace

TArchiveDlg::TArchiveDlg(ProjectSession &session, const QString &programDir, Prompter &prompter,
                         QWidget *parent)
    : TBaseDlg(parent), m_session(session), m_prompter(prompter),
      m_pickFolder([](QWidget *owner, const QString &title, const QString &start) {
          return ShellServices::pickFolder(title, start, owner);
      }),
      m_setupPrinter(askForPrinter), m_preview(new Workbook(this))
{
    setObjectName(u"TArchiveDlg"_s);
    setWindowTitle(u"组卷归档"_s);
    setHeaderTitle(u"组卷归档：拖动文件可调整顺序或移入其他案卷"_s);
    // With no templates the error text shows above the preview, the preview stays empty and
    // readyToOutput refuses to generate or print.
    if (!VolumeSheets::load(QDir(programDir).filePath(VolumeSheets::FolderName), &m_templates,
                            &m_templateError))
        m_templates = {};

    const auto addButton = [this](QBoxLayout *row, const QString &caption, const QString &name, auto slot) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, slot);
        // Every button is kept in m_buttons, where button() finds it by caption.
        m_buttons << button;
        return button;
    };

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);

    // Left: the volumes, their buttons, the cover fields of the selected one.
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(u"案卷"_s, left));
    // The document list is made before the volume list because VolumeList takes it as the only
    // drag source it accepts; it is given its real parent on the documents page later.
    m_documents = new DocumentList(this);
    auto *volumes = new VolumeList(left, m_documents);
    m_volumes = volumes;
    m_volumes->setObjectName(u"lstVolumes"_s);
    m_volumes->setRootIsDecorated(false);
    m_volumes->setHeaderLabels({u"卷次"_s, u"案卷题名"_s, u"件数"_s, u"页数"_s});
    m_volumes->header()->setStretchLastSection(false);
    m_volumes->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int column : {0, 2, 3})
        m_volumes->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_volumes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_volumes->setAcceptDrops(true);
    m_volumes->setDropIndicatorShown(true);
    volumes->onDrop = [this](int volume) {
        // A document dropped on a volume goes after that volume's last document: the position is
        // its current document count.
        dropDocuments(selectedDocuments(), volume, int(m_editor.volumes().value(volume).documents.size()));
    };
    leftLayout->addWidget(m_volumes, 1);
    auto *volumeButtons = new QHBoxLayout;
    addButton(volumeButtons, u"上移"_s, u"btnVolumeUp"_s, [this] { moveVolume(-1); });
    addButton(volumeButtons, u"下移"_s, u"btnVolumeDown"_s, [this] { moveVolume(1); });
    addButton(volumeButtons, u"拆分"_s, u"btnSplit"_s, [this] {
        splitVolume();
    })->setToolTip(u"从选中的文件起拆出新的一卷"_s);
    addButton(volumeButtons, u"合并"_s, u"btnMerge"_s, [this] {
        mergeVolume();
    })->setToolTip(u"与下一卷合并"_s);
    addButton(volumeButtons, u"删除"_s, u"btnRemove"_s, [this] {
        removeVolume();
    })->setToolTip(u"删除没有文件的案卷"_s);
    volumeButtons->addStretch();
    leftLayout->addLayout(volumeButtons);

    auto *coverBox = new QWidget(left);
    auto *form = new QFormLayout(coverBox);
    form->setContentsMargins(0, 6, 0, 0);
    const auto addLine = [this, form, coverBox](Field field, const QString &caption, const QString &name) {
        auto *edit = new QLineEdit(coverBox);
        edit->setObjectName(name);
        form->addRow(caption, edit);
        m_cover.insert(field, edit);
        // textEdited fires only on typing, not on setText, so these fields need no m_filling check
        // here.
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString &text) { coverEdited(field, text); });
    };
    const auto addCombo = [this, form, coverBox](Field field, const QString &caption, const QString &name,
                                                 const QStringList &choices) {
        auto *combo = new QComboBox(coverBox);
        combo->setObjectName(name);
        combo->setEditable(true);
        combo->addItems(choices);
        form->addRow(caption, combo);
        m_cover.insert(field, combo);
        // editTextChanged also fires on setEditText from fillCover, so this handler must check
        // m_filling.
        connect(combo, &QComboBox::editTextChanged, this, [this, field](const QString &text) {
            if (!m_filling)
                coverEdited(field, text);
        });
    };
    addLine(Field::Title, u"案卷题名"_s, u"edtTitle"_s);
    addLine(Field::FileCode, u"档号"_s, u"edtFileCode"_s);
    addLine(Field::Compiler, u"编制单位"_s, u"edtCompiler"_s);
    addCombo(Field::Retention, u"保管期限"_s, u"cmbRetention"_s, {u"永久"_s, u"长期"_s, u"短期"_s});
    addCombo(Field::Secrecy, u"密级"_s, u"cmbSecrecy"_s, {u"公开"_s, u"内部"_s, u"秘密"_s, u"机密"_s});
    addLine(Field::Filer, u"立卷人"_s, u"edtFiler"_s);
    addLine(Field::Checker, u"审核人"_s, u"edtChecker"_s);
    leftLayout->addWidget(coverBox);

    // Right: the documents of the selected volume and the preview of its sheets.
    m_tabs = new QTabWidget(splitter);
    auto *documentsPage = new QWidget(m_tabs);
    auto *documentsLayout = new QVBoxLayout(documentsPage);
    m_documents->setParent(documentsPage);
    m_documents->setObjectName(u"lstDocuments"_s);
    m_documents->setRootIsDecorated(false);
    m_documents->setHeaderLabels({u"序号"_s, u"文件题名"_s, u"文件编号"_s, u"日期"_s, u"页次"_s});
    m_documents->header()->setStretchLastSection(false);
    m_documents->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int column : {0, 2, 3, 4})
        m_documents->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_documents->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_documents->setDragEnabled(true);
    m_documents->setAcceptDrops(true);
    m_documents->setDropIndicatorShown(true);
    m_documents->setDragDropMode(QAbstractItemView::DragDrop);
    m_documents->setDefaultDropAction(Qt::MoveAction);
    static_cast<DocumentList *>(m_documents)->onDrop = [this](const QList<int> &rows, int position) {
        dropDocuments(rows, m_current, position);
    };
    documentsLayout->addWidget(m_documents, 1);
    auto *documentButtons = new QHBoxLayout;
    m_totals = new QLabel(documentsPage);
    m_totals->setObjectName(u"lblTotals"_s);
    documentButtons->addWidget(m_totals);
    documentButtons->addStretch();
    addButton(documentButtons, u"文件上移"_s, u"btnDocumentUp"_s, [this] { moveDocuments(-1); });
    addButton(documentButtons, u"文件下移"_s, u"btnDocumentDown"_s, [this] { moveDocuments(1); });
    documentsLayout->addLayout(documentButtons);
    m_tabs->addTab(documentsPage, u"卷内文件"_s);

    auto *previewPage = new QWidget(m_tabs);
    auto *previewLayout = new QVBoxLayout(previewPage);
    m_previewNote = new QLabel(previewPage);
    m_previewNote->setWordWrap(true);
    m_previewNote->setVisible(!m_templateError.isEmpty());
    m_previewNote->setText(m_templateError);
    previewLayout->addWidget(m_previewNote);
    m_grid = new CellGridView(previewPage);
    m_grid->setObjectName(u"grdPreview"_s);
    m_grid->setWorkbook(m_preview);
    previewLayout->addWidget(m_grid, 1);
    m_tabs->addTab(previewPage, u"封面、目录与备考表"_s);

    splitter->addWidget(left);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    contentLayout()->addWidget(splitter, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"每卷页数上限"_s, this));
    m_limit = new QSpinBox(this);
    m_limit->setObjectName(u"spnPageLimit"_s);
    m_limit->setRange(1, 100000);
    // valueChanged fires once the edit is finished, not on each keystroke, so the database is not
    // written for a half-typed number.
    m_limit->setKeyboardTracking(false);
    bottom->addWidget(m_limit);
    m_duplex = new QCheckBox(u"双面打印"_s, this);
    m_duplex->setObjectName(u"chkDuplex"_s);
    m_duplex->setToolTip(u"背面页码在左下角，第一页文件总在正面"_s);
    bottom->addWidget(m_duplex);
    bottom->addStretch();
    addButton(bottom, u"重新组卷"_s, u"btnReplan"_s, [this] { replan(); });
    addButton(bottom, u"保存"_s, u"btnSave"_s, [this] { save(); });
    addButton(bottom, u"生成"_s, u"btnBuild"_s, [this] { generate(); });
    addButton(bottom, u"打印"_s, u"btnPrint"_s, [this] {
        printVolumes();
    })->setToolTip(u"打印选中的案卷（可按住 Ctrl 选择多卷）"_s);
    addButton(bottom, u"关闭"_s, u"btnClose"_s, [this] { reject(); });
    contentLayout()->addLayout(bottom);

    connect(m_volumes, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // fillVolumes sets the current item under m_filling and refreshes the panes itself, so
        // this handler only follows the user's choice.
        if (m_filling)
            return;
        m_current = item ? m_volumes->indexOfTopLevelItem(item) : -1;
        fillDocuments();
        fillCover();
        updatePreview();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { fitPreview(); });
    connect(m_limit, &QSpinBox::valueChanged, this, [this](int pages) {
        if (!m_filling)
            pageLimitChanged(pages);
    });
    resize(1180, 760);
}

TArchiveDlg::~TArchiveDlg() = default;

bool TArchiveDlg::load()
{
    ArchivePlanner::Result plan;
    {
        // The window is not shown yet: the progress stands over its owner.
        ProgressWindow progress(parentWidget() ? parentWidget() : this);
        // The progress window closes at the end of this block, before any warning is shown.
        plan = ArchivePlanner::plan(m_session, &progress);
    }
    if (!plan.ok) {
        m_prompter.warn(u"无法编排案卷：%1"_s.arg(plan.error));
        return false;
    }
    m_defaults = plan.defaults;
    m_stored = plan.stored;
    // The stored limit is set before reset so the over-limit marks are right from the start.
    m_editor.setPageLimit(VolumeStore::pageLimit(m_session.connection()));
    m_editor.reset(plan.volumes);
    // Setting the field under m_filling keeps pageLimitChanged from writing the value just read
    // back to the database.
    m_filling = true;
    m_limit->setValue(m_editor.pageLimit());
    m_filling = false;
    m_current = m_editor.volumes().isEmpty() ? -1 : 0;
    fillVolumes();
    reportFailures(plan.failed, plan.unplaced);
    return true;
}

void TArchiveDlg::reportFailures(const QList<ArchiveMeasure::Failure> &failed, const QStringList &unplaced)
{
    QStringList lines;
    for (const ArchiveMeasure::Failure &failure : failed)
        lines << u"%1：%2"_s.arg(failure.name, failure.reason);
    if (!lines.isEmpty())
        m_prompter.warn(u"以下表格无法读取，未计页数，生成前请修复：\n"_s + lines.join(u'\n'));
    if (!unplaced.isEmpty())
        m_prompter.inform(u"以下表格不在保存的案卷中（可用“重新组卷”重新编排）：\n"_s + unplaced.join(u'\n'));
}

QLineEdit *TArchiveDlg::coverEdit(Field field) const
{
    return qobject_cast<QLineEdit *>(m_cover.value(field));
}

QComboBox *TArchiveDlg::coverCombo(Field field) const
{
    return qobject_cast<QComboBox *>(m_cover.value(field));
}

QPushButton *TArchiveDlg::button(const QString &caption) const
{
    for (QPushButton *button : m_buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

void TArchiveDlg::selectVolume(int volume)
{
    if (QTreeWidgetItem *item = m_volumes->topLevelItem(volume))
        m_volumes->setCurrentItem(item);
}

QList<int> TArchiveDlg::selectedVolumes() const
{
    return selectedRows(m_volumes);
}

QList<int> TArchiveDlg::selectedDocuments() const
{
    return selectedRows(m_documents);
}

void TArchiveDlg::selectDocuments(const QList<int> &rows)
{
    m_documents->clearSelection();
    for (int row : rows)
        if (QTreeWidgetItem *item = m_documents->topLevelItem(row)) {
            if (row == rows.first())
                m_documents->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
        }
}

bool TArchiveDlg::dropDocuments(const QList<int> &rows, int toVolume, int position)
{
    const int from = m_current;
    // In the same volume, moving rows {1,2} to position 5 gives before = 2, so after the move they
    // sit at rows 3 and 4.
    int before = 0; // moved rows in front of the drop position, in the same volume
    for (int row : rows)
        before += from == toVolume && row < position ? 1 : 0;
    if (!m_editor.moveDocuments(from, rows, toVolume, position)) {
        // On a refused move the list is rebuilt from the plan, so it shows the order that is still
        // in force.
        fillDocuments();
        return false;
    }
    // Both volume rows are refreshed, since a move between volumes changes both their document and
    // page counts.
    showVolumeRow(from);
    showVolumeRow(toVolume);
    if (toVolume == from) {
        fillDocuments();
        QList<int> moved;
        for (int i = 0; i < rows.size(); ++i)
            moved << position - before + i;
        selectDocuments(moved);
        updatePreview();
    } else {
        // The documents stay in sight where they went.
        selectVolume(toVolume);
        QList<int> moved;
        for (int i = 0; i < rows.size(); ++i)
            moved << position + i;
        selectDocuments(moved);
    }
    return true;
}

void TArchiveDlg::splitVolume()
{
    const QList<int> rows = selectedDocuments();
    if (m_current < 0 || rows.isEmpty())
        return;
    // The first selected document opens the new volume, which goes in right after the current one.
    if (!m_editor.split(m_current, rows.first())) {
        m_prompter.inform(u"请选中新一卷的第一个文件（不能是本卷的第一个文件）"_s);
        return;
    }
    const int next = m_current + 1;
    fillVolumes();
    selectVolume(next);
}

void TArchiveDlg::mergeVolume()
{
    if (!m_editor.mergeWithNext(m_current))
        return;
    const int volume = m_current;
    fillVolumes();
    selectVolume(volume);
}

void TArchiveDlg::removeVolume()
{
    if (m_current < 0)
        return;
    if (!m_editor.removeEmpty(m_current)) {
        m_prompter.inform(u"只能删除没有文件的案卷，请先把文件移到其他案卷"_s);
        return;
    }
    // Removing the last of 3 volumes (index 2) leaves 2, so volume 1 is selected; otherwise the
    // same index now shows the next volume.
    const int volume = std::min(m_current, m_editor.volumeCount() - 1);
    fillVolumes();
    selectVolume(volume);
}

void TArchiveDlg::moveVolume(int step)
{
    if (!m_editor.moveVolume(m_current, step))
        return;
    const int volume = m_current + step;
    fillVolumes();
    selectVolume(volume);
}

void TArchiveDlg::moveDocuments(int step)
{
    const QList<int> rows = selectedDocuments();
    if (rows.isEmpty())
        return;
    // Up: in front of the row above the first; down: behind the row below the last.
    const int position = step < 0 ? rows.first() - 1 : rows.last() + 2;
    // Moves past either end are refused: rows starting at 0 moving up give -1, and a last row 9 of
    // 10 moving down gives 11.
    if (position < 0 || position > m_editor.volumes().value(m_current).documents.size())
        return;
    dropDocuments(rows, m_current, position);
}

void TArchiveDlg::coverEdited(Field field, const QString &text)
{
    // A field edit the editor does not take changes nothing on screen.
    if (m_filling || !m_editor.setCover(m_current, field, text))
        return;
    // Only the title shows in the volume list; every field can show on the previewed cover.
    if (field == Field::Title)
        showVolumeRow(m_current);
    updatePreview();
}

void TArchiveDlg::pageLimitChanged(int pages)
{
    QString error;
    // The limit is written to the database at once, apart from save().
    if (!VolumeStore::setPageLimit(m_session.connection(), pages, &error)) {
        m_prompter.error(u"每卷页数上限未能保存：%1"_s.arg(error));
        m_filling = true;
        // On failure the field goes back to the limit in force, under m_filling so no second write
        // is tried.
        m_limit->setValue(m_editor.pageLimit());
        m_filling = false;
        return;
    }
    m_session.setModified(true);
    m_editor.setPageLimit(pages);
    // Every row is refreshed because a new limit can move any volume over or under it.
    for (int v = 0; v < m_editor.volumeCount(); ++v)
        showVolumeRow(v);
    fillDocuments();
}

void TArchiveDlg::fillVolumes()
{
    m_filling = true;
    m_volumes->clear();
    for (int v = 0; v < m_editor.volumeCount(); ++v) {
        auto *item = new QTreeWidgetItem(m_volumes);
        // The volume rows accept drops but are not dragged themselves.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
        showVolumeRow(v);
    }
    m_filling = false;
    // A current index past the end, e.g. after a merge or a removal, is pulled back to the last
    // volume, and -1 becomes 0 once volumes exist.
    if (m_current >= m_editor.volumeCount())
        m_current = m_editor.volumeCount() - 1;
    if (m_current < 0 && m_editor.volumeCount() > 0)
        m_current = 0;
    if (QTreeWidgetItem *item = m_volumes->topLevelItem(m_current)) {
        m_filling = true;
        m_volumes->setCurrentItem(item);
        m_filling = false;
    }
    fillDocuments();
    fillCover();
    updatePreview();
}

void TArchiveDlg::showVolumeRow(int volume)
{
    QTreeWidgetItem *item = m_volumes->topLevelItem(volume);
    // Both the row and the plan entry must exist; the two can differ in number while the list is
    // being rebuilt.
    if (!item || volume >= m_editor.volumeCount())
        return;
    const ArchiveVolume &v = m_editor.volumes()[volume];
    item->setText(0, QString::number(volume + 1));
    item->setText(1, v.title);
    item->setToolTip(1, v.title);
    item->setText(2, QString::number(v.documents.size()));
    item->setText(3, QString::number(v.pageCount()));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    const bool over = m_editor.overLimit(volume);
    item->setForeground(3, over ? QBrush(OverLimitColor) : QBrush());
    item->setToolTip(3, over ? u"超过每卷 %1 页的上限"_s.arg(m_editor.pageLimit()) : QString());
}

void TArchiveDlg::fillDocuments()
{
    m_documents->clear();
    const bool valid = m_current >= 0 && m_current < m_editor.volumeCount();
    m_totals->clear();
    if (!valid)
        return;
    const ArchiveVolume &volume = m_editor.volumes()[m_current];
    // The row texts come from VolumeContents, with the planner's default responsible party passed
    // in.
    for (const VolumeContents::Row &row : VolumeContents::rows(volume, m_defaults.responsible)) {
        auto *item = new QTreeWidgetItem(
            m_documents, {QString::number(row.order), row.title, row.number, row.date, row.pages});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        item->setToolTip(1, row.title);
    }
    const bool over = m_editor.overLimit(m_current);
    m_totals->setText(u"本卷共 %1 件 %2 页（每卷上限 %3 页）"_s.arg(volume.documents.size())
                          .arg(volume.pageCount())
                          .arg(m_editor.pageLimit()));
    m_totals->setStyleSheet(over ? u"color: #c00000;"_s : QString());
}

void TArchiveDlg::fillCover()
{
    m_filling = true;
    const bool valid = m_current >= 0 && m_current < m_editor.volumeCount();
    for (auto it = m_cover.constBegin(); it != m_cover.constEnd(); ++it) {
        // The editor is asked even when no volume is current; the fields are then disabled rather
        // than hidden.
        const QString text = m_editor.cover(m_current, it.key());
        if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            edit->setText(text);
        else if (auto *combo = qobject_cast<QComboBox *>(it.value()))
            combo->setEditText(text);
        it.value()->setEnabled(valid);
    }
    m_filling = false;
}

void TArchiveDlg::updatePreview()
{
    const bool valid = m_current >= 0 && m_current < m_editor.volumeCount();
    // Without a volume or templates the preview is emptied but kept read-only.
    if (!valid || !m_templateError.isEmpty()) {
        m_preview->clear();
        m_preview->setReadOnly(true);
        return;
    }
    const VolumeSheets::Templates sheets =
        VolumeSheets::forVolume(m_templates, m_editor.volumes()[m_current], m_current + 1,
                                m_editor.volumeCount(), m_defaults.responsible, QDate::currentDate());
    // The shown sheet index is read before load replaces the sheets; with an empty preview it
    // starts at 0.
    const int shown = m_preview->sheetCount() > 0 ? m_grid->sheet() : 0;
    m_preview->load(sheets.cover);
    if (m_preview->sheetCount() > 0)
        m_preview->setSheetLabel(0, u"案卷封面"_s);
    for (int i = 1; i < sheets.cover.sheets.size(); ++i)
        m_preview->setSheetLabel(i, u"案卷封面（%1）"_s.arg(i + 1));
    appendSheets(*m_preview, sheets.contents, u"卷内目录"_s);
    appendSheets(*m_preview, sheets.closing, u"备考表"_s);
    m_preview->setReadOnly(true);
    m_preview->resetHistory();
    // The same part stays in view while the clerk works through the volumes.
    if (m_preview->isValidSheet(shown))
        m_preview->setCurrentSheet(shown);
    fitPreview();
}

void TArchiveDlg::fitPreview()
{
    // The widest sheet fits the view, so a whole page width is seen at once.
    int widest = 0;
    for (int s = 0; s < m_preview->sheetCount(); ++s) {
        int width = 0;
        for (int col = 1; col <= m_preview->colCount(s); ++col)
            width += m_preview->sheet(s).columnWidth(col);
        widest = std::max(widest, width);
    }
    const int room = m_grid->viewport()->width() - CellGridView::HeaderWidth - 8;
    // With 800 pixels of room and a widest sheet 1000 wide the zoom is 0.8; the zoom is capped at
    // 1.0, so narrow sheets are never enlarged.
    if (widest > 0 && room > 0)
        m_grid->setZoom(std::min(1.0, double(room) / widest));
}

bool TArchiveDlg::save()
{
    QString error;
    if (!m_editor.save(m_session.connection(), &error)) {
        m_prompter.error(u"案卷编排未能保存：%1"_s.arg(error));
        return false;
    }
    // From now on replan asks before replacing the plan, since a stored one exists.
    m_stored = true;
    m_session.setModified(true);
    return true;
}

void TArchiveDlg::replan()
{
    // The question is asked only when something would be lost: a stored plan or unsaved edits.
    if ((m_stored || m_editor.isModified()) &&
        m_prompter.ask(u"重新组卷将按默认规则重新编排全部案卷，当前的编排将被替换。是否继续？"_s,
                       Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    ArchivePlanner::Result plan;
    {
        ProgressWindow progress(this);
        plan = ArchivePlanner::defaultPlan(m_session, &progress);
    }
    if (!plan.ok) {
        m_prompter.warn(u"无法重新组卷：%1"_s.arg(plan.error));
        return;
    }
    m_defaults = plan.defaults;
    // Differs from what is stored until it is saved.
    m_editor.reset(plan.volumes, m_stored);
    m_current = m_editor.volumes().isEmpty() ? -1 : 0;
    fillVolumes();
    reportFailures(plan.failed, {});
}

bool TArchiveDlg::readyToOutput(const QList<int> &volumes)
{
    // The plan's own problem is reported before a template error; output goes ahead only when both
    // are empty.
    QString problem = m_editor.buildProblem(volumes);
    if (problem.isEmpty())
        problem = m_templateError;
    if (!problem.isEmpty())
        m_prompter.warn(problem);
    return problem.isEmpty();
}

void TArchiveDlg::generate()
{
    if (!readyToOutput({}))
        return;
    const QString folder = m_pickFolder(this, u"选择案卷的输出文件夹"_s, QString());
    if (folder.isEmpty())
        return;
    VolumeBuilder::Options options;
    options.outDir = folder;
    options.duplex = m_duplex->isChecked();
    {
        ProgressWindow progress(this);
        // The result is kept in m_built after the call returns.
        m_built = VolumeBuilder::build(m_session, m_editor.volumes(), m_defaults.responsible, m_templates,
                                       options, &progress);
    }
    QStringList lines;
    for (const VolumeBuilder::VolumeFile &file : std::as_const(m_built.files))
        lines << u"%1（%2 件，%3 页）"_s.arg(QDir::toNativeSeparators(file.path))
                     .arg(file.documents)
                     .arg(file.pages);
    if (m_built.ok) {
        lines << u"案卷目录：%1"_s.arg(QDir::toNativeSeparators(m_built.index));
        m_prompter.inform(u"已生成 %1 卷：\n"_s.arg(m_built.files.size()) + lines.join(u'\n'));
        return;
    }
    QString text = u"生成未完成：%1"_s.arg(m_built.error);
    for (const ArchiveMeasure::Failure &failure : std::as_const(m_built.failed))
        text += u"\n%1：%2"_s.arg(failure.name, failure.reason);
    // On failure the files that were written are still listed.
    if (!lines.isEmpty())
        text += u"\n已写入：\n"_s + lines.join(u'\n');
    m_prompter.warn(text);
}

void TArchiveDlg::printVolumes()
{
    QList<int> chosen = selectedVolumes();
    // Without a volume selection the current volume is printed.
    if (chosen.isEmpty() && m_current >= 0)
        chosen << m_current;
    if (chosen.isEmpty())
        return;
    if (!readyToOutput(chosen))
        return;
    // The printer is chosen once; the volumes then print as one job without questions.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(u"组卷归档"_s);
    // Long-side duplex matches the page-number layout that VolumeBuilder::print is told about
    // through the duplex flag.
    if (m_duplex->isChecked())
        printer.setDuplex(QPrinter::DuplexLongSide);
    if (!m_setupPrinter(printer, this))
        return;
    {
        ProgressWindow progress(this);
        m_printed = VolumeBuilder::print(m_session, m_editor.volumes(), m_defaults.responsible, m_templates,
                                         &printer, m_duplex->isChecked(), &progress, chosen);
    }
    // Printed to a PDF file: its text layer is mended like an exported PDF's.
    QString error;
    // The repair is tried only for a successful run into a named PDF file; a failed repair turns
    // the run into a failure with its error.
    if (m_printed.ok && printer.outputFormat() == QPrinter::PdfFormat &&
        !printer.outputFileName().isEmpty() &&
        !PdfTextLayer::repairFile(printer.outputFileName(), m_printed.drawn, &error)) {
        m_printed.ok = false;
        m_printed.error = error;
    }
    if (!m_printed.ok || !m_printed.failed.isEmpty())
        m_prompter.warn(BatchPrint::failureText(m_printed));
}

void TArchiveDlg::reject()
{
    if (m_editor.isModified()) {
        switch (m_prompter.ask(u"案卷编排已修改，是否保存？"_s, Prompter::Buttons::YesNoCancel)) {
        case Prompter::Answer::Yes:
            // If the save fails the dialog stays open, so the edits are not lost.
            if (!save())
                return;
            break;
        case Prompter::Answer::No:
            break;
        // Cancel, or any other answer, keeps the dialog open.
        default:
            return;
        }
    }
    TBaseDlg::reject();
}

} // namespace tessel

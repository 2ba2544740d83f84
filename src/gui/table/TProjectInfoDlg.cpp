/*
 * Edits the project-information fields as a two-column table. Each row has an editable name cell
 * and an editable combo box that lists the field's options and holds its value. m_fields is the
 * working copy: every edit goes into it, and fill() rebuilds the whole table from it, with
 * m_filling set so the rebuild is not read back as user edits. Adding a field, changing options
 * and, before any import, deleting a field write to the library at once. Order, names and values
 * reach the library only in done(), which also passes m_imported so that an imported list replaces
 * the stored fields.
 */
#include "gui/table/TProjectInfoDlg.h"

#include "core/shell/Prompter.h"
#include "core/table/PrinFile.h"
#include "gui/table/TInputTextDlg.h"
#include "gui/workbook/DialogButtons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tessel {

// m_fields starts from library.projectFields(); every later step works on this list rather than
// rereading the library.
TProjectInfoDlg::TProjectInfoDlg(ContentLibrary &library, Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_library(library), m_prompter(prompter), m_fields(library.projectFields())
{
    setObjectName(QStringLiteral("TProjectInfoDlg"));
    setWindowTitle(QStringLiteral("工程信息"));
    setHeaderTitle(QStringLiteral("工程信息"));
    resize(720, 560);
    contentLayout()->addWidget(new QLabel(Note, this));
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("lstInfo"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称")});
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setColumnWidth(0, 220);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    contentLayout()->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    // slot is a generic parameter, so each button can take its own lambda. buttons is captured by
    // reference, which holds only while the constructor runs.
    const auto button = [&](const QString &caption, const QString &name, auto slot) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("添加"), QStringLiteral("btnAdd"), [this] { addField(); });
    button(QStringLiteral("删除"), QStringLiteral("btnDelete"), [this] { removeField(); });
    button(QStringLiteral("上移节点"), QStringLiteral("btnUp"), [this] { move(-1); });
    button(QStringLiteral("下移节点"), QStringLiteral("btnDown"), [this] { move(1); });
    button(QStringLiteral("设置值的选项"), QStringLiteral("btnOptions"), [this] { editOptions(); });
    button(QStringLiteral("导出"), QStringLiteral("btnExport"), [this] {
        if (m_fields.isEmpty()) {
            m_prompter.warn(QStringLiteral("工程信息内容为空，不允许导出."));
            return;
        }
        QString path =
            m_prompter.pickSaveFile(QStringLiteral("导出"), QString(), QStringLiteral("工程信息 (*.prin)"));
        if (path.isEmpty())
            return;
        // The check ignores case, so "x.PRIN" is kept as it is, while "x" gets PrinFile::Extension
        // appended.
        if (!path.endsWith(PrinFile::Extension, Qt::CaseInsensitive))
            path += PrinFile::Extension;
        exportTo(path);
    });
    button(QStringLiteral("导入"), QStringLiteral("btnImport"), [this] {
        const QString path =
            m_prompter.pickOpenFile(QStringLiteral("导入"), QString(), QStringLiteral("工程信息 (*.prin)"));
        if (!path.isEmpty())
            importFrom(path);
    });
    buttons->addStretch();
    contentLayout()->addLayout(buttons);
    DialogButtons::add(this, contentLayout());
    // Only the name column is mirrored into m_fields. Values live in cell widgets and reach
    // m_fields through the combo signals. The row check keeps a change on a row outside m_fields
    // from indexing past the list.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->column() == 0 && item->row() < m_fields.size())
            m_fields[item->row()].name = item->text();
    });
    fill();
}

// Replaces every row's item and combo box, then restores the row that was current, capped at the
// new last row. Example: row 4 of 5 is current and one field is removed, so row 3 becomes current.
// With an empty list the cap is -1.
void TProjectInfoDlg::fill()
{
    m_filling = true;
    const int focused = focusedRow();
    m_table->setRowCount(int(m_fields.size()));
    for (int row = 0; row < m_fields.size(); ++row) {
        const ProjectField &field = m_fields.at(row);
        m_table->setItem(row, 0, new QTableWidgetItem(field.name));
        auto *value = new QComboBox(m_table);
        value->setEditable(true);
        value->addItems(field.options);
        value->setCurrentText(field.value);
        // A value counts once typed or chosen, not at every keystroke.
        const auto commit = [this, value] {
            if (m_filling)
                return;
            for (int r = 0; r < m_table->rowCount(); ++r)
                if (m_table->cellWidget(r, 1) == value && m_fields.at(r).value != value->currentText())
                    setValue(r, value->currentText());
        };
        connect(value, &QComboBox::activated, this, commit);
        connect(value->lineEdit(), &QLineEdit::editingFinished, this, commit);
        m_table->setCellWidget(row, 1, value);
    }
    m_filling = false;
    setFocusedRow(std::min(focused, int(m_fields.size()) - 1));
}

int TProjectInfoDlg::focusedRow() const
{
    return m_table->currentRow();
}

void TProjectInfoDlg::setFocusedRow(int row)
{
    m_table->setCurrentCell(row, 0);
}

// The library creates the field first. A nullopt result leaves the list untouched. Otherwise the
// new last row is focused and its name cell is opened for editing.
void TProjectInfoDlg::addField()
{
    const std::optional<ProjectField> field = m_library.addProjectField();
    if (!field)
        return;
    m_fields << *field;
    fill();
    setFocusedRow(int(m_fields.size()) - 1);
    m_table->editItem(m_table->item(int(m_fields.size()) - 1, 0));
}

void TProjectInfoDlg::removeField()
{
    // A row is removed only when one is focused, the user confirms, and (before any import) the
    // library delete succeeds. A failed delete therefore keeps the list and the library in step.
    const int row = focusedRow();
    if (row < 0 || row >= m_fields.size())
        return;
    if (m_prompter.ask(QStringLiteral("确定要删除吗？"), Prompter::Buttons::OkCancel) != Prompter::Answer::Ok)
        return;
    // After an import the list is not in the library yet: closing writes it whole.
    if (!m_imported && !m_library.remove(m_fields.at(row).id))
        return;
    m_fields.removeAt(row);
    fill();
}

// The buttons pass -1 or +1. A move past either end is refused: row 0 with by -1 gives to -1. Only
// m_fields is reordered; done() stores the new order. The focus follows the moved row.
void TProjectInfoDlg::move(int by)
{
    const int row = focusedRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= m_fields.size())
        return;
    m_fields.swapItemsAt(row, to);
    fill();
    setFocusedRow(to);
}

// When the current value is not among the options, it is added to the offered lines so the user
// sees it. The library receives the edited lines as returned, while the local copy keeps only the
// lines that are non-blank after trimming.
void TProjectInfoDlg::editOptions()
{
    const int row = focusedRow();
    if (row < 0 || row >= m_fields.size())
        return;
    ProjectField &field = m_fields[row];
    QStringList lines = field.options;
    if (!field.value.isEmpty() && !lines.contains(field.value))
        lines << field.value;
    const std::optional<QStringList> edited = TInputTextDlg::getLines(this, lines);
    if (!edited || !m_library.setOptions(field.id, *edited))
        return;
    field.options.clear();
    for (const QString &line : *edited)
        if (!line.trimmed().isEmpty())
            field.options << line;
    fill();
}

// The value itself is stored only in m_fields. A non-blank value that is not yet an option is
// appended to the library's options, and to the local options only if that write succeeds.
// Example: options {A} and value "B" give {A, B}; a value of "  " is set but adds no option.
void TProjectInfoDlg::setValue(int row, const QString &value)
{
    if (row < 0 || row >= m_fields.size())
        return;
    ProjectField &field = m_fields[row];
    field.value = value;
    if (value.trimmed().isEmpty() || field.options.contains(value))
        return;
    QStringList options = field.options;
    options << value;
    if (m_library.setOptions(field.id, options))
        field.options = options;
}

// Writes the current list as it stands, including names and values that have not yet been stored
// in the library.
bool TProjectInfoDlg::exportTo(const QString &path)
{
    QString error;
    if (!PrinFile::write(path, m_fields, &error)) {
        m_prompter.error(error);
        return false;
    }
    m_prompter.inform(QStringLiteral("导出成功."));
    return true;
}

bool TProjectInfoDlg::importFrom(const QString &path)
{
    // Reads into a separate list, so a failed read leaves m_fields as it was. A successful read
    // sets m_imported, which makes removeField skip the library and makes done() replace the
    // stored fields.
    QList<ProjectField> read;
    QString error;
    if (!PrinFile::read(path, read, &error)) {
        m_prompter.error(error);
        return false;
    }
    m_fields = read;
    m_imported = true;
    fill();
    m_prompter.inform(QStringLiteral("导入成功."));
    return true;
}

// Runs on every close, accepted or not. A failed store is reported only while the library says it
// is available.
void TProjectInfoDlg::done(int result)
{
    if (!m_library.storeProjectFields(m_fields, m_imported) && m_library.isAvailable())
        m_prompter.error(QStringLiteral("工程信息保存失败：") + m_library.lastError());
    TBaseDlg::done(result);
}

// The focused row is read after exec() returns. If no row is focused, the result is nullopt even
// when the dialog was accepted.
auto TProjectInfoDlg::pick(QWidget *parent, ContentLibrary &library, Prompter &prompter)
    -> std::optional<Picked>
{
    TProjectInfoDlg dialog(library, prompter, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const int row = dialog.focusedRow();
    if (row < 0 || row >= dialog.fields().size())
        return std::nullopt;
    return Picked{dialog.fields().at(row).id, dialog.fields().at(row).name};
}

} // namespace tessel

/*
 * Shows the project's values in a two-column table: a read-only name and, beside it, an editable
 * drop-down offering the library's values for that row's id. The constructor reads the rows from
 * the project once into m_rows, and fill() builds the widgets from them. rows() reads the current
 * drop-down texts back without changing m_rows. copyNames and accept both start from rows(), so
 * values typed but not yet stored are carried through. accept closes the dialog only after storing
 * succeeds.
 */
#include "gui/table/TzlPrjInfoDlg.h"

#include "core/shell/Prompter.h"
#include "core/table/ContentLibrary.h"
#include "core/table/ProjectValues.h"
#include "gui/workbook/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessel {

TzlPrjInfoDlg::TzlPrjInfoDlg(DbConnection &project, ContentLibrary &library, Prompter &prompter,
                             QWidget *parent)
    : TBaseDlg(parent), m_project(project), m_library(library), m_prompter(prompter),
      m_rows(ProjectValues::read(project))
{
    setObjectName(QStringLiteral("TzlPrjInfoDlg"));
    setWindowTitle(QStringLiteral("工程信息"));
    setHeaderTitle(QStringLiteral("工程信息"));
    resize(720, 560);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("grdInfo"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("值")});
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setColumnWidth(0, 220);
    contentLayout()->addWidget(m_table);
    QDialogButtonBox *box = DialogButtons::add(this, contentLayout());
    auto *copy = box->addButton(QStringLiteral("复制编码"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnCopyCode"));
    connect(copy, &QPushButton::clicked, this, &TzlPrjInfoDlg::copyNames);
    fill();
}

void TzlPrjInfoDlg::fill()
{
    // Setting the row count first lets setItem and setCellWidget fill every row; a refill replaces
    // each row's earlier drop-down with a new one.
    m_table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        auto *name = new QTableWidgetItem(m_rows.at(row).name);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, 0, name);
        auto *value = new QComboBox(m_table);
        value->setEditable(true);
        for (const LibraryValue &option : m_library.values(m_rows.at(row).id))
            value->addItem(option.value);
        // On an editable combo box this sets the edit text even when the value is not among the
        // library options, so a stored value is always shown as it is.
        value->setCurrentText(m_rows.at(row).value);
        m_table->setCellWidget(row, 1, value);
    }
}

QList<ProjectInfoItem> TzlPrjInfoDlg::rows() const
{
    // Starts from m_rows so each row's name and id stay as read and only the value is replaced; a
    // row without a drop-down keeps its stored value.
    QList<ProjectInfoItem> rows = m_rows;
    for (int row = 0; row < rows.size(); ++row)
        if (const auto *value = qobject_cast<QComboBox *>(m_table->cellWidget(row, 1)))
            rows[row].value = value->currentText();
    return rows;
}

void TzlPrjInfoDlg::setValue(int row, const QString &value)
{
    // A row without a drop-down, or out of range, gets no widget back and is left alone.
    if (auto *box = qobject_cast<QComboBox *>(m_table->cellWidget(row, 1)))
        box->setCurrentText(value);
}

void TzlPrjInfoDlg::copyNames()
{
    // fill() rebuilds every drop-down from m_rows, so the edits shown so far are saved into m_rows
    // first; otherwise copying names would discard them.
    m_rows = rows();
    ProjectValues::copyNames(m_rows);
    fill();
}

void TzlPrjInfoDlg::accept()
{
    const QList<ProjectInfoItem> values = rows();
    // On failure the dialog stays open with the user's edits, and m_rows still holds the last
    // stored values.
    if (!ProjectValues::store(m_project, values)) {
        m_prompter.error(QStringLiteral("工程信息保存失败：") + m_project.lastError());
        return;
    }
    m_rows = values;
    // Teaching is a help, not the user's data: a library that cannot learn costs nothing.
    m_library.learn(values);
    TBaseDlg::accept();
}

} // namespace tessel

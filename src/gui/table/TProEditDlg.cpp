/*
 * Lists the values of one library item and lets the user confirm one. reload() fills m_values and
 * the list from the library, follow() copies the current value's text into the side box, and
 * getText returns that box's text. The optional editor callback opens an editing dialog, and the
 * list is rebuilt from the library afterwards.
 */
#include "gui/table/TProEditDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessel {

TProEditDlg::TProEditDlg(ContentLibrary &library, const QString &itemId, int kind, Editor editor,
                         QWidget *parent)
    : TBaseDlg(parent), m_library(library), m_itemId(itemId), m_kind(kind)
{
    setObjectName(QStringLiteral("TProEditDlg"));
    setWindowTitle(QStringLiteral("请选择"));
    setHeaderTitle(QStringLiteral("请选择"));
    auto *row = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstValues"));
    m_list->setMinimumSize(260, 320);
    m_box = new QPlainTextEdit(this);
    m_box->setObjectName(QStringLiteral("edtText"));
    m_box->setReadOnly(true);
    // The box remains the result even when hidden for other kinds; text() reads it either way.
    m_box->setVisible(kind == ContentLibrary::Rules || kind == ContentLibrary::Comments);
    row->addWidget(m_list);
    row->addWidget(m_box);
    contentLayout()->addLayout(row);
    auto *buttons = new QHBoxLayout;
    auto *confirm = new QPushButton(QStringLiteral("确认"), this);
    confirm->setObjectName(QStringLiteral("btnOK"));
    auto *edit = new QPushButton(QStringLiteral("编辑"), this);
    // Editing needs a callback and is off for rules and project information.
    edit->setEnabled(bool(editor) && kind != ContentLibrary::Rules &&
                     kind != ContentLibrary::ProjectInformation);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(edit);
    buttons->addWidget(cancel);
    contentLayout()->addLayout(buttons);
    connect(m_list, &QListWidget::currentRowChanged, this, &TProEditDlg::follow);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit, &QPushButton::clicked, this, [this, editor] {
        editor(this, m_itemId, m_kind);
        reload();
    });
    reload();
}

void TProEditDlg::reload()
{
    m_values.clear();
    if (m_kind == ContentLibrary::ProjectInformation) {
        // Project information has at most one value, fetched by its own id; a missing value leaves
        // the list empty.
        if (const auto value = m_library.value(m_itemId))
            m_values << *value;
    } else {
        m_values = m_library.values(m_itemId);
    }
    m_list->clear();
    for (const LibraryValue &value : std::as_const(m_values))
        m_list->addItem(value.value);
    m_list->setCurrentRow(m_values.isEmpty() ? -1 : 0);
    // Called directly as well, since an empty list emits no row change and the box must still be
    // cleared.
    follow();
}

void TProEditDlg::follow()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_values.size()) {
        m_box->clear();
        return;
    }
    const LibraryValue &value = m_values.at(row);
    // Expert comments show their memo text; all other kinds show the value itself.
    m_box->setPlainText(m_kind == ContentLibrary::Comments ? value.memo : value.value);
}

QString TProEditDlg::text() const
{
    return m_box->toPlainText();
}

std::optional<QString> TProEditDlg::getText(QWidget *parent, ContentLibrary &library, const QString &itemId,
                                            int kind, Editor editor)
{
    TProEditDlg dialog(library, itemId, kind, std::move(editor), parent);
    // Accepting with no row selected, as on an empty list, returns nothing rather than empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.m_list->currentRow() < 0)
        return std::nullopt;
    return dialog.text();
}

} // namespace tessel

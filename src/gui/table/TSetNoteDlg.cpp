/*
 * Lists every note marker from NoteMarkers with its remark; double-clicking a row inserts the
 * marker at the cursor of the name box. getNote returns the name box text, trimmed, when the
 * dialog is accepted. Surrounding spaces are therefore dropped, and an empty string can still be
 * returned.
 */
#include "gui/table/TSetNoteDlg.h"

#include "core/table/NoteMarkers.h"
#include "gui/workbook/DialogButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

TSetNoteDlg::TSetNoteDlg(QWidget *parent) : TBaseDlg(parent)
{
    setWindowTitle(QStringLiteral("设置Note值"));
    setHeaderTitle(QStringLiteral("设置Note值"));
    m_markers = new QTreeWidget(this);
    m_markers->setHeaderLabels({QStringLiteral("公式"), QStringLiteral("备注")});
    // Markers are shown as a flat list, without expansion arrows, in the order NoteMarkers::all()
    // gives them.
    m_markers->setRootIsDecorated(false);
    for (const auto &[marker, remark] : NoteMarkers::all())
        m_markers->addTopLevelItem(new QTreeWidgetItem({marker, remark}));
    m_markers->resizeColumnToContents(0);
    connect(m_markers, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { m_name->insert(item->text(0)); });
    contentLayout()->addWidget(m_markers, 1);

    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    form->addRow(QStringLiteral("名称："), m_name);
    contentLayout()->addLayout(form);
    // The accept button is captioned "设置" instead of the default text.
    DialogButtons::add(this, contentLayout(), QStringLiteral("设置"));
    resize(460, 480);
}

QString TSetNoteDlg::note() const
{
    return m_name->text().trimmed();
}

std::optional<QString> TSetNoteDlg::getNote(QWidget *parent)
{
    TSetNoteDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.note();
}

} // namespace tessel

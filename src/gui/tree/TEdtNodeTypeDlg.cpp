/*
 * Lets the user choose one of three node kinds from a list that starts on the current kind. The
 * list rows follow the order of Kinds, and both the starting row and the result convert directly
 * between a row number and a kind with storedNodeKind and nodeKindFromStored. chooseKind runs the
 * dialog modally and returns nothing on cancel or when no row is selected.
 */
#include "gui/tree/TEdtNodeTypeDlg.h"

#include "gui/workbook/DialogButtons.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {
// The list rows appear in this order, and the row number is used directly as the stored value of a
// kind.
constexpr NodeKind Kinds[] = {NodeKind::Directory, NodeKind::Template, NodeKind::Table};
} // namespace

TEdtNodeTypeDlg::TEdtNodeTypeDlg(NodeKind current, QWidget *parent) : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("TEdtNodeTypeDlg"));
    setWindowTitle(QStringLiteral("节点类型编辑"));
    setHeaderTitle(QStringLiteral("节点类型编辑"));
    auto *label = new QLabel(QStringLiteral("当前节点类型：") + nodeKindName(current), this);
    label->setObjectName(QStringLiteral("lblCurrent"));
    contentLayout()->addWidget(label);
    contentLayout()->addWidget(new QLabel(QStringLiteral("类型列表："), this));
    m_types = new QListWidget(this);
    m_types->setObjectName(QStringLiteral("lstTypes"));
    for (NodeKind kind : Kinds)
        m_types->addItem(nodeKindName(kind));
    m_types->setCurrentRow(storedNodeKind(current));
    contentLayout()->addWidget(m_types, 1);
    DialogButtons::add(this, contentLayout(), QStringLiteral("确定"), QStringLiteral("取消"));
    resize(300, 280);
}

NodeKind TEdtNodeTypeDlg::chosenKind() const
{
    return nodeKindFromStored(m_types->currentRow());
}

std::optional<NodeKind> TEdtNodeTypeDlg::chooseKind(QWidget *parent, NodeKind current)
{
    TEdtNodeTypeDlg dialog(current, parent);
    // currentRow is -1 when no row is selected; that case is treated like a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.typeList()->currentRow() < 0)
        return std::nullopt;
    return dialog.chosenKind();
}

} // namespace tessel

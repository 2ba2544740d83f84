#include "gui/tree/TEdtNodeTypeDlg.h"

#include "core/tree/DocumentTreeLoader.h"
#include "gui/workbook/DialogButtons.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tessel {

TEdtNodeTypeDlg::TEdtNodeTypeDlg(int currentType, QWidget *parent) : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("TEdtNodeTypeDlg"));
    setWindowTitle(QStringLiteral("节点类型编辑"));
    setHeaderTitle(QStringLiteral("节点类型编辑"));
    auto *current = new QLabel(QStringLiteral("当前节点类型：") + DocumentTreeLoader::typeName(currentType), this);
    current->setObjectName(QStringLiteral("lblCurrent"));
    contentLayout()->addWidget(current);
    contentLayout()->addWidget(new QLabel(QStringLiteral("类型列表："), this));
    m_types = new QListWidget(this);
    m_types->setObjectName(QStringLiteral("lstTypes"));
    for (int type : {DocumentTreeLoader::Directory, DocumentTreeLoader::Template, DocumentTreeLoader::Table})
        m_types->addItem(DocumentTreeLoader::typeName(type));
    m_types->setCurrentRow(std::clamp(currentType, 0, 2));
    contentLayout()->addWidget(m_types, 1);
    DialogButtons::add(this, contentLayout(), QStringLiteral("确定"), QStringLiteral("取消"));
    resize(300, 280);
}

int TEdtNodeTypeDlg::chosenType() const
{
    return m_types->currentRow();
}

std::optional<int> TEdtNodeTypeDlg::chooseType(QWidget *parent, int currentType)
{
    TEdtNodeTypeDlg dialog(currentType, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenType() < 0)
        return std::nullopt;
    return dialog.chosenType();
}

} // namespace tessel

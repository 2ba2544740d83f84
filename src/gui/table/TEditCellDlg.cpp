#include "gui/table/TEditCellDlg.h"

#include "core/shell/Prompter.h"
#include "core/workbook/Workbook.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>

namespace tessel {

TEditCellDlg::TEditCellDlg(Prompter &prompter, QWidget *gridParent, QObject *parent)
    : QObject(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TEditCellDlg"));
    m_workbook = new Workbook(this);
    m_grid = new CellGridView(gridParent);
    m_grid->setObjectName(QStringLiteral("Cell"));
    m_grid->setWorkbook(m_workbook);

    m_autoLoad = new QAction(QStringLiteral("加载工程信息"), this);
    m_autoLoad->setObjectName(QStringLiteral("actAutoLoad"));
    m_autoLoad->setVisible(false);
    m_commands << m_autoLoad;

    // A template is read-only unless one of the template switches is on; typing into it or
    // double-clicking it explains how tables are made instead.
    connect(m_grid, &CellGridView::OnMouseDClick, this, [this](int, int) {
        if (!mayUserEdit())
            refuseTemplateEdit();
    });
    connect(m_grid, &CellGridView::OnKeyDown, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        const bool typing = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde
                            && !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
        if (typing && !mayUserEdit())
            refuseTemplateEdit();
    });
}

TEditCellDlg::~TEditCellDlg() = default;

void TEditCellDlg::setNode(const QString &nodeId, int nodeType)
{
    m_nodeId = nodeId;
    m_nodeType = nodeType;
}

void TEditCellDlg::setTemplateMode(bool on)
{
    m_templateMode = on;
}

bool TEditCellDlg::mayUserEdit() const
{
    return m_nodeId.isEmpty() || m_nodeType == TableNode || m_templateToggle || m_templateMode;
}

void TEditCellDlg::refuseTemplateEdit()
{
    m_prompter.inform(QStringLiteral("不允许编辑模版，请双击左边表格树目录内的表格名称新建表格"));
}

} // namespace tessel

/*
 * Keeps one modeless find window for the whole program in a function-level QPointer, and the
 * navigator provider in another function-level static that the caller sets. On each search the
 * provider is asked for the current navigator, and the nodes whose names match are listed, each
 * with its id kept in a hidden role. openResult passes the id of a double-clicked row to whichever
 * navigator the provider returns at that moment. Without a provider, a navigator or a connection,
 * a search clears the list and finds nothing.
 */
#include "gui/tree/TFindCellDlg.h"

#include "core/tree/TreeEditor.h"
#include "gui/tree/NodeNavigator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

QPointer<TFindCellDlg> &single()
{
    // The QPointer becomes null when the window is deleted, so instance() builds a new one on the
    // next call.
    static QPointer<TFindCellDlg> window;
    return window;
}

TFindCellDlg::NavigatorProvider &provider()
{
    static TFindCellDlg::NavigatorProvider current;
    return current;
}

constexpr int IdRole = Qt::UserRole + 1;

} // namespace

TFindCellDlg::TFindCellDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFindCellDlg"));
    setWindowTitle(QStringLiteral("查找"));
    setModal(false);
    // Closing only hides the window, so its text and results are still there when it is shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *column = new QVBoxLayout(this);
    auto *line = new QHBoxLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edtFind"));
    auto *find = new QPushButton(QStringLiteral("查找"), this);
    find->setObjectName(QStringLiteral("btnFind"));
    line->addWidget(m_text, 1);
    line->addWidget(find);
    column->addLayout(line);
    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("lstResult"));
    m_results->setRootIsDecorated(false);
    m_results->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称")});
    m_results->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    column->addWidget(m_results, 1);
    connect(m_text, &QLineEdit::returnPressed, this, &TFindCellDlg::search);
    connect(find, &QPushButton::clicked, this, &TFindCellDlg::search);
    connect(m_results, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openResult(m_results->indexOfTopLevelItem(item)); });
    resize(420, 460);
}

TFindCellDlg *TFindCellDlg::instance(QWidget *parent)
{
    // The parent is used only when the window is created; later calls' parent arguments are
    // ignored.
    if (!single())
        single() = new TFindCellDlg(parent);
    return single();
}

TFindCellDlg *TFindCellDlg::showWindow(QWidget *parent, const QString &text)
{
    TFindCellDlg *window = instance(parent);
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
    // With no text, the window is just shown and its earlier results stay.
    if (!text.isEmpty()) {
        window->m_text->setText(text);
        window->search();
    }
    return window;
}

void TFindCellDlg::setNavigatorProvider(NavigatorProvider navigatorProvider)
{
    provider() = std::move(navigatorProvider);
}

bool TFindCellDlg::hasNavigatorProvider()
{
    return bool(provider());
}

void TFindCellDlg::search()
{
    const QString text = m_text->text().trimmed();
    // Blank or whitespace-only text returns before clearing, so the previous results stay.
    if (text.isEmpty())
        return;
    // Cleared before the navigator is checked, so results from an earlier window never remain.
    m_results->clear();
    // The provider is asked on each search, so the search follows the navigator current at that
    // time.
    NodeNavigator *target = provider() ? provider()() : nullptr;
    if (!target || !target->navigatorConnection())
        return;
    const QList<NodeRow> rows = TreeEditor::findByName(*target->navigatorConnection(), text);
    for (int i = 0; i < rows.size(); ++i) {
        // Results are numbered from 1.
        auto *item = new QTreeWidgetItem(m_results, {QString::number(i + 1), rows.at(i).name});
        // The id is kept in a role of column 0, which openResult reads back.
        item->setData(0, IdRole, rows.at(i).id);
    }
}

void TFindCellDlg::openResult(int row)
{
    const QTreeWidgetItem *item = m_results->topLevelItem(row);
    // The navigator is asked again at the time of the double-click and may differ from the one
    // searched.
    NodeNavigator *target = provider() ? provider()() : nullptr;
    if (item && target)
        target->goToNode(item->data(0, IdRole).toString());
}

} // namespace tessel

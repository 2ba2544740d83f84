/*
 * Shows one tab per symbol page, each a read-only grid with SymbolsPerRow columns and one row per
 * entry of the page's rows(). Clicking a cell copies its symbol into the large framed label on the
 * right and emits symbolClicked; shownSymbol reads that label back.
 */
#include "gui/table/SymbolPicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace tessel {

SymbolPicker::SymbolPicker(const QList<SymbolPages::Page> &pages, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    for (const SymbolPages::Page &page : pages) {
        const QList<QStringList> rows = page.rows();
        auto *grid = new QTableWidget(int(rows.size()), SymbolPages::SymbolsPerRow, m_tabs);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setDefaultSectionSize(26);
        grid->verticalHeader()->setDefaultSectionSize(26);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int r = 0; r < rows.size(); ++r) {
            // A row shorter than SymbolsPerRow leaves its trailing cells without an item.
            for (int c = 0; c < rows.at(r).size(); ++c) {
                auto *item = new QTableWidgetItem(rows.at(r).at(c));
                item->setTextAlignment(Qt::AlignCenter);
                grid->setItem(r, c, item);
            }
        }
        // m_large is created below, after the loop; the lambda runs only on a later click, when
        // the label exists.
        connect(grid, &QTableWidget::itemClicked, this, [this](QTableWidgetItem *item) {
            m_large->setText(item->text());
            emit symbolClicked(item->text());
        });
        m_tabs->addTab(grid, page.caption);
    }
    layout->addWidget(m_tabs, 1);
    m_large = new QLabel(this);
    m_large->setObjectName(QStringLiteral("largeSymbol"));
    QFont big = m_large->font();
    big.setPixelSize(48);
    m_large->setFont(big);
    m_large->setAlignment(Qt::AlignCenter);
    m_large->setFixedSize(80, 80);
    m_large->setFrameShape(QFrame::Box);
    layout->addWidget(m_large, 0, Qt::AlignTop);
}

QString SymbolPicker::shownSymbol() const
{
    return m_large->text();
}

QTableWidget *SymbolPicker::page(int index) const
{
    // Returns null for an index with no tab or for a tab that is not a grid.
    return qobject_cast<QTableWidget *>(m_tabs->widget(index));
}

} // namespace tessel

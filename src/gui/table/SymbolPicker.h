#pragma once

#include "core/table/SymbolPages.h"

#include <QWidget>

class QLabel;
class QTabWidget;
class QTableWidget;

namespace tessel {

/**
 * The symbol pages as tabs of grids, 15 symbols a row, with the last clicked symbol shown
 * enlarged. Shared by the naming and the special-character dialogs.
 */
class SymbolPicker : public QWidget
{
    Q_OBJECT
public:
    SymbolPicker(const QList<SymbolPages::Page> &pages, QWidget *parent = nullptr);

    QString shownSymbol() const;
    QTabWidget *tabs() const { return m_tabs; }
    QTableWidget *page(int index) const;

signals:
    void symbolClicked(const QString &symbol);

private:
    QTabWidget *m_tabs = nullptr;
    QLabel *m_large = nullptr;
};

} // namespace tessel

#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QTreeWidget;

namespace tessel {

class NodeNavigator;

/**
 * The find window ("查找"): modeless and single for the whole program. It searches the tables of
 * the active project window by name and sends a double-clicked result to that window.
 */
class TFindCellDlg : public QDialog
{
    Q_OBJECT
public:
    using NavigatorProvider = std::function<NodeNavigator *()>;

    // The window, created on first use.
    static TFindCellDlg *instance(QWidget *parent = nullptr);
    // Shows the window unless it is showing; with a text, enters it and searches at once.
    static TFindCellDlg *showWindow(QWidget *parent, const QString &text = {});
    // Who the active project window is (set by the main window; tests set their own).
    static void setNavigatorProvider(NavigatorProvider provider);
    static bool hasNavigatorProvider();

    void search();
    QLineEdit *textBox() const { return m_text; }
    QTreeWidget *results() const { return m_results; }
    // Sends the result at row to the active project window.
    void openResult(int row);

private:
    explicit TFindCellDlg(QWidget *parent);

    QLineEdit *m_text = nullptr;
    QTreeWidget *m_results = nullptr;
};

} // namespace tessel

#pragma once

#include "core/exchange/BatchPrint.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPrinter;
class QPushButton;
class QTreeWidget;

namespace tessel {

class ProjectSession;
class Prompter;

/**
 * The batch-print window ("批量打印"): modeless, on top, one for the whole program. Two date
 * fields and "查询" list the tables of the active project last edited in that range (all of them
 * when both are empty), each ticked, with its ancestor chain and edit date; "全选", "全不选" and
 * "反选" set the ticks, a double click goes to the table. "打印" asks for the printer once and
 * prints every sheet of every ticked table as one job (BatchPrint); tables that could not be
 * printed are named afterwards. The list is made again every time the window is shown.
 *
 * The window knows no project window: the caller gives it the active project's session through
 * a provider (storing the shown table first) and listens to goToNodeRequested().
 */
class TPrintTableDlg : public QDialog
{
    Q_OBJECT
public:
    using SessionProvider = std::function<ProjectSession *()>;
    // Sets the printer up with the user; false when the user cancelled.
    using PrinterSetup = std::function<bool(QPrinter &printer, QWidget *owner)>;

    TPrintTableDlg(Prompter &prompter, QWidget *parent = nullptr);

    void setSessionProvider(SessionProvider provider) { m_session = std::move(provider); }
    void setPrinterSetup(PrinterSetup setup) { m_setup = std::move(setup); }

    QLineEdit *fromDate() const { return m_from; }
    QLineEdit *toDate() const { return m_to; }
    QTreeWidget *list() const { return m_list; }
    QPushButton *button(const QString &caption) const;
    const BatchPrint::Result &lastResult() const { return m_result; }

    void search();
    void setAllTicks(bool ticked);
    void invertTicks();
    void printTicked();

signals:
    void goToNodeRequested(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listRows(const QList<BatchPrint::Row> &rows);

    Prompter &m_prompter;
    SessionProvider m_session;
    PrinterSetup m_setup;
    QList<BatchPrint::Row> m_rows;
    BatchPrint::Result m_result;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QTreeWidget *m_list = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace tessel

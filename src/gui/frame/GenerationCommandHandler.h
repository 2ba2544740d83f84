#pragma once

#include "core/evaluation/GenerationRun.h"

#include <QObject>

class QMdiSubWindow;

namespace tessel {

class TmainDlg;
class TZlInfoEditDlg;

/**
 * The main window's measured-data commands on the active project window's shown table:
 * "生成学习数据" (generate, then evaluate), "表格评定" (evaluate the values as they stand), the
 * party switches "施工单位"/"监理单位" (kept per project window, construction on and supervision
 * off when a window opens), and in each table editor "生成选中学习数据", "清除生成标记", the one
 * ticked group switch per row and the retyped cells that stop counting as generated.
 *
 * A run changes the shown workbook as one undo step, so the table is modified and undo works as
 * for any editor command; the tree shows which tables hold generated values.
 */
class GenerationCommandHandler : public QObject
{
    Q_OBJECT
public:
    explicit GenerationCommandHandler(TmainDlg &main);

    // The active window's party switches (the defaults when no window is open).
    bool constructionOn() const;
    bool supervisionOn() const;
    void setParty(Party party, bool on);

    // The last run's outcome (tests and the standard-set window read it).
    const GenerationRun::Result &lastResult() const { return m_last; }

public slots:
    // "生成学习数据": mode generate, both entry points (ribbon and standard-set window).
    void generate();
    // "表格评定": evaluate only.
    void evaluate();
    // "生成选中学习数据": mode generate with values only into the selected cells.
    void generateSelected();
    // "清除生成标记": the shown table's values count as measured from now on.
    void clearGeneratedMark();

private:
    bool run(GenerationRun::Mode mode, bool selectedOnly);
    void windowActivated(QMdiSubWindow *frame);
    void watch(TZlInfoEditDlg *window);
    void showSwitches(bool construction, bool supervision);
    void showGenerated(TZlInfoEditDlg *window);

    TmainDlg &m_main;
    GenerationRun::Result m_last;
};

} // namespace tessel

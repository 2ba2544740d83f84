#pragma once

#include "core/evaluation/CatalogPick.h"
#include "core/evaluation/DivisionStatistics.h"
#include "core/evaluation/ReportFormGeneration.h"

#include <QObject>

#include <functional>
#include <optional>

class QMdiSubWindow;
class QWidget;

namespace tessel {

class DbConnection;
class TmainDlg;
class TZlInfoEditDlg;

/**
 * The division records of the project windows: "统计" (a division or sub-division record from
 * the statistics template, which it finds in the tree and focuses first), "生成报验表" (a report
 * form under the focused template) and the main window's "分部（子分部）统计设置" and
 * "报验表设置", which open their dialogs for a focused template node only.
 *
 * The division picker and the catalog editor belong to the catalog windows; they come in as
 * functions, so this handler names no dialog of theirs.
 */
class DivisionCommandHandler : public QObject
{
    Q_OBJECT
public:
    // The division picker: kind, code and name; nothing when cancelled.
    using Picker =
        std::function<std::optional<CatalogPick>(QWidget *parent, DbConnection &db, bool divisionOnly)>;
    // The catalog editor, run modally.
    using CatalogEditor = std::function<void(QWidget *parent, DbConnection &db)>;
    // The report-form chooser: the picked name, nothing when cancelled.
    using FormChooser = std::function<std::optional<QString>(QWidget *parent, DbConnection &db,
                                                             std::function<void()> editor)>;

    explicit DivisionCommandHandler(TmainDlg &main);

    void setPicker(Picker picker) { m_picker = std::move(picker); }
    void setCatalogEditor(CatalogEditor editor) { m_editor = std::move(editor); }
    void setFormChooser(FormChooser chooser) { m_chooser = std::move(chooser); }

    // The last runs' outcomes (tests read them).
    const DivisionStatistics::Result &lastStatistics() const { return m_lastStatistics; }
    const ReportFormGeneration::Result &lastReportForm() const { return m_lastReportForm; }

public slots:
    void statistics();
    void makeReportForm();
    void statisticsSettings();
    void reportFormSettings();

private:
    void windowActivated(QMdiSubWindow *frame);
    void watch(TZlInfoEditDlg *window);
    std::function<void()> editorFor(TZlInfoEditDlg *window) const;
    void showNewNode(TZlInfoEditDlg *window, const QString &nodeId, const QString &parentId);

    TmainDlg &m_main;
    Picker m_picker;
    CatalogEditor m_editor;
    FormChooser m_chooser;
    DivisionStatistics::Result m_lastStatistics;
    ReportFormGeneration::Result m_lastReportForm;
};

} // namespace tessel

#pragma once

#include "core/archive/ArchiveMeasure.h"
#include "core/archive/VolumeBuilder.h"
#include "core/archive/VolumePlan.h"
#include "core/archive/VolumePlanEditor.h"
#include "core/archive/VolumeSheets.h"
#include "gui/shell/TBaseDlg.h"

#include <QMap>

#include <functional>

class QCheckBox;
class QPrinter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace tessel {

class CellGridView;
class ProjectSession;
class Prompter;
class Workbook;

/**
 * "组卷归档": the archive volumes of a project. Volumes on the left with their documents and pages
 * (a volume over the page limit in red), the cover fields of the selected volume below them; its
 * documents on the right, and a preview of its cover, contents and closing sheet. Documents are
 * dragged to reorder them or onto another volume; buttons split a volume before the selected
 * document, merge it with the next, remove an empty one and move volumes and documents up and
 * down. "保存" stores the plan, "重新组卷" makes the default plan again, "生成" writes the PDF/A
 * volumes into a folder, "打印" prints the selected volumes through the system's print dialog. Thin: the
 * rules are VolumePlanEditor's, the plan ArchivePlanner's, the files VolumeBuilder's.
 */
class TArchiveDlg : public TBaseDlg
{
    Q_OBJECT
public:
    using FolderPicker = std::function<QString(QWidget *owner, const QString &title, const QString &start)>;
    // Sets the printer up with the user; false when the user cancelled.
    using PrinterSetup = std::function<bool(QPrinter &printer, QWidget *owner)>;

    // `programDir` holds the sheet templates (VolumeSheets::FolderName).
    TArchiveDlg(ProjectSession &session, const QString &programDir, Prompter &prompter,
                QWidget *parent = nullptr);
    ~TArchiveDlg() override;

    void setFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }
    void setPrinterSetup(PrinterSetup setup) { m_setupPrinter = std::move(setup); }

    // Reads and measures the plan (stored, else the default); false when it cannot be made.
    bool load();

    const VolumePlanEditor &editor() const { return m_editor; }
    int currentVolume() const { return m_current; }
    void selectVolume(int volume);
    // The volumes selected on the left (several for printing), in order.
    QList<int> selectedVolumes() const;
    // The document rows selected on the right, in order.
    QList<int> selectedDocuments() const;
    void selectDocuments(const QList<int> &rows);

    // What a drop does: the documents `rows` of the selected volume go to `toVolume` in front of
    // its document `position` (its size appends).
    bool dropDocuments(const QList<int> &rows, int toVolume, int position);
    void splitVolume();
    void mergeVolume();
    void removeVolume();
    void moveVolume(int step);
    void moveDocuments(int step);
    bool save();
    void replan();
    // Says why the volumes (all when empty) cannot be built or printed; true when they can.
    bool readyToOutput(const QList<int> &volumes);
    void generate();
    // "打印": the selected volumes (the current one when none is) as one job, the printer chosen
    // once.
    void printVolumes();

    QTreeWidget *volumeList() const { return m_volumes; }
    QTreeWidget *documentList() const { return m_documents; }
    QLineEdit *coverEdit(VolumePlanEditor::Field field) const;
    QComboBox *coverCombo(VolumePlanEditor::Field field) const;
    QSpinBox *pageLimitBox() const { return m_limit; }
    QCheckBox *duplexBox() const { return m_duplex; }
    QTabWidget *pages() const { return m_tabs; }
    QPushButton *button(const QString &caption) const;
    Workbook *preview() const { return m_preview; }
    const VolumeBuilder::Result &lastBuild() const { return m_built; }
    const VolumeBuilder::PrintResult &lastPrint() const { return m_printed; }

public slots:
    void reject() override;

private:
    void coverEdited(VolumePlanEditor::Field field, const QString &text);
    void pageLimitChanged(int pages);
    void fillVolumes();
    void fillDocuments();
    void fillCover();
    void updatePreview();
    void fitPreview();
    void showVolumeRow(int volume);
    void reportFailures(const QList<ArchiveMeasure::Failure> &failed, const QStringList &unplaced);

    ProjectSession &m_session;
    Prompter &m_prompter;
    FolderPicker m_pickFolder;
    PrinterSetup m_setupPrinter;
    VolumePlanEditor m_editor;
    VolumePlan::Defaults m_defaults;
    VolumeSheets::Templates m_templates;
    QString m_templateError;
    bool m_stored = false;
    int m_current = -1;
    bool m_filling = false;
    VolumeBuilder::Result m_built;
    VolumeBuilder::PrintResult m_printed;

    QTreeWidget *m_volumes = nullptr;
    QTreeWidget *m_documents = nullptr;
    QLabel *m_totals = nullptr;
    QMap<VolumePlanEditor::Field, QWidget *> m_cover;
    QSpinBox *m_limit = nullptr;
    QCheckBox *m_duplex = nullptr;
    QTabWidget *m_tabs = nullptr;
    CellGridView *m_grid = nullptr;
    QLabel *m_previewNote = nullptr;
    Workbook *m_preview = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace tessel

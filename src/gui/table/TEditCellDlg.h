#pragma once

#include "core/shell/ProcessRunner.h"
#include "core/table/CellEditRules.h"
#include "core/table/DrawingWorkflow.h"
#include "core/table/ExternalTools.h"
#include "core/table/FormatCommands.h"
#include "core/workbook/CellPos.h"
#include "core/workbook/CellRange.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QImage;
class QPrinter;
class QWidget;

namespace tessel {

class CellGridView;
class ProjectDocument;
class Prompter;
class TSysSettingConfig;
class Workbook;

/**
 * The table editor of one project window: the grid over the shown document's workbook, which
 * the project window places in its table area (the editor itself is never shown). It turns grid
 * events and commands into core operations on the ProjectDocument (which knows the shown node and
 * who may edit it): the cell rules of CellEditRules, the pictures of CellPictures, the drawings of
 * DrawingWorkflow, the formatting of FormatCommands and the clean-up of SheetCleanup. It owns the
 * grid's context menu and the editor's command set (hotkey.xml set "EdtCell").
 *
 * Commands act on the current sheet of the grid. Every command that places a picture emits
 * picturesAdded() afterwards, so that the numbering cells can be cleared of pictures. Outside
 * programs run through a modal wait, and the document is busy meanwhile.
 */
class TEditCellDlg : public QObject
{
    Q_OBJECT
public:
    using CellLook = CellEditRules::Look;

    TEditCellDlg(ProjectDocument &document, const TSysSettingConfig &settings, Prompter &prompter,
                 QWidget *gridParent, QObject *parent = nullptr);
    ~TEditCellDlg() override;

    CellGridView *grid() const { return m_grid; }
    Workbook *workbook() const;
    ProjectDocument &document() const { return m_document; }
    // True when the user may type into what is shown.
    bool mayUserEdit() const;
    // How outside programs are waited for (tests replace the modal wait).
    void setProgramRunner(ProgramRunner runner) { m_runner = std::move(runner); }

    // ---- Editor state ------------------------------------------------------------------------
    CellPos editCell() const { return m_editCell; }
    QString textBeforeEdit() const { return m_textBeforeEdit; }
    void setTextBeforeEdit(const QString &text) { m_textBeforeEdit = text; }
    bool valuePicked() const { return m_valuePicked; }
    // Cleared by the content dialogs right after they wrote a value.
    void setValuePicked(bool picked) { m_valuePicked = picked; }
    int drawingImageIndex() const { return m_drawings.imageIndex(); }
    // "sheet,col,row" of every drawing record created while the project window is open.
    const QStringList &newDrawings() const { return m_drawings.createdRecords(); }

    // Stores the shown workbook into its node at once (after automatic changes); false when
    // nothing is shown or the store failed (the user is told).
    bool saveNow();

    // ---- Commands ----------------------------------------------------------------------------
    // "加载工程信息" of the editor's command set: shown only for a template in template-editing
    // mode.
    QAction *autoLoadAction() const { return m_autoLoad; }
    // The editor's command list (hotkey.xml set "EdtCell").
    const QList<QAction *> &commands() const { return m_commands; }
    QAction *command(const QString &name) const { return m_byName.value(name); }
    QMenu *contextMenu() const { return m_menu; }

    // Ribbon: alignment tags 1/4/2 and 8/32/16, font-style tags 1 bold, 2 italic, 3 underline.
    void alignHorizontally(int tag);
    void alignVertically(int tag);
    void toggleFontStyle(int tag);
    std::array<bool, 3> styleFlags() const { return {m_bold, m_italic, m_underline}; }
    void setFontName(const QString &name);
    void setFontSize(const QString &size);
    void drawLines(FormatCommands::DrawKind kind);
    void clearLines(FormatCommands::ClearKind kind);
    void mergeSelection();
    void unmergeSelection();
    void toggleReadOnly();
    // Returns the new wrap state.
    bool toggleWrap();
    void toggleShrink();
    void strikeThrough();
    // The picture file becomes the current cell's picture (△ □ ○); false when it is missing.
    bool setSymbolPicture(const QString &path);
    void appendSpecialCharacter();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void editFormula();
    void fillFormula();
    // "批量清除图片": the cell pictures of every sheet; floating pictures stay.
    int clearAllCellPictures();
    // "截图": a region of the screen as a floating picture at the current cell.
    void cutScreen();
    // "画删除线": a hand-drawn strike line over the current cell becomes its picture.
    void drawStrikeLine(int lineWidth);
    // "抹删除线" and "清除图片": the current cell's picture goes.
    void removeCellPicture();
    // "混凝土计算" on the current sheet.
    void evaluateConcrete();

    // Printing of the current sheet. A null printer makes one; withDialog shows the printer
    // dialog first. False when nothing is shown, the dialog was cancelled or printing failed.
    bool print(QPrinter *printer = nullptr, bool withDialog = true);
    void preview();
    // PrintSettings::Portrait or Landscape.
    void setOrientation(int orientation);
    // Margin set-up starting from the margins last set in this window, which it then remembers.
    void editMargins();
    const std::array<int, 4> &rememberedMargins() const { return m_margins; }
    void editPrintScale();

    // Context menu.
    void findReplace();
    void batchInput();
    void insertPicture();
    void insertFloatingPicture();
    void clearFloatingPictures();
    void copy();
    void cut();
    void paste();
    void cellProperties();
    void rowHeight();
    void columnWidth();
    void insertRows();
    void insertColumns();
    void deleteRows();
    void deleteColumns();
    void blankDrawing();
    void importDrawing();
    void editDrawing();
    void exportDrawing();
    void appendSheet();
    void deleteSheet();
    void insertSheet(bool after);
    void runPaintProgram();
    void stampSeal();
    void clearBackColours();
    void clearBlankLines();
    void clearTexts();
    void clearTips();
    void setNote();
    void showNote();
    void toggleRuler();

signals:
    // A left click on a cell of an editable workbook.
    void cellLookShown(const tessel::CellEditRules::Look &look);
    // "重填表格": the project window re-fills the shown table from its template.
    void refillRequested();
    // A command placed a picture (numbering cells clear theirs).
    void picturesAdded();
    // The context menu is about to open (binding captions are set then).
    void contextMenuAboutToShow();
    // A double click on a cell whose note binds it (the binding's own dialog runs then).
    void boundCellDoubleClicked(int col, int row);
    void undoStateChanged(bool canUndo, bool canRedo);
    // The user changed the values of the range (typed, pasted, cut, cleared, filled in a batch).
    void valuesEdited(int sheet, const tessel::CellRange &range);

private:
    QAction *addCommand(const QString &name, const QString &caption, void (TEditCellDlg::*slot)());
    void buildMenu();
    void onShownChanged();
    void onEditabilityChanged();
    void refuseTemplateEdit();
    void onDoubleClick(int col, int row);
    void onAllowEdit(int col, int row, bool &allow);
    void onEditFinished(int col, int row, const QString &text);
    void onLeftClick(int col, int row);
    void onRightClick();
    void onImagePasted(const QImage &image);
    int sheet() const;
    CellRange selection() const;
    CellPos current() const;
    QWidget *dialogParent() const;
    QString tempFile(const QString &name) const;
    QString programFile(const QString &name) const;
    // Runs an outside program modally; the shown node cannot change meanwhile.
    bool runProgram(const QString &program, const QStringList &arguments);
    void applyFontStyle();
    DrawingWorkflow::Cell drawingCell();
    bool floatPicture(const QImage &image, int grow = 0);
    void afterPictures(bool added);

    ProjectDocument &m_document;
    const TSysSettingConfig &m_settings;
    Prompter &m_prompter;
    ExternalTools m_tools;
    ProgramRunner m_runner;
    DrawingWorkflow m_drawings;
    CellGridView *m_grid = nullptr;
    CellPos m_editCell{0, 0};
    QString m_textBeforeEdit;
    bool m_valuePicked = true;
    bool m_lastTemplateMode = false;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    std::array<int, 4> m_margins{150, 200, 150, 200};
    QAction *m_autoLoad = nullptr;
    QList<QAction *> m_commands;
    QHash<QString, QAction *> m_byName;
    QMenu *m_menu = nullptr;
};

} // namespace tessel

#pragma once

#include "core/workbook/CellPos.h"
#include "core/workbook/CellRange.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class QAction;
class QMenu;
class QPrinter;
class QWidget;

namespace tessel {

class CellGridView;
class DbConnection;
class NodeDocument;
class ProjectSession;
class Prompter;
class TSysSettingConfig;
class Workbook;

/**
 * The table editor of one project window: the workbook of the shown template or table and the
 * grid over it, which the project window places in its table area (the editor itself is never
 * shown). The project window tells it what is shown (node and kind) and the two template
 * switches, and attaches its session, document and settings; the editor enforces who may type,
 * protects bound cells, owns the grid's context menu and carries out the ribbon's formatting
 * and printing commands on the selection.
 *
 * Commands act on the current sheet of the grid. Every command that places a picture emits
 * picturesAdded() afterwards, so that the numbering cells can be cleared of pictures.
 */
class TEditCellDlg : public QObject
{
    Q_OBJECT
public:
    static constexpr int TemplateNode = 1;
    static constexpr int TableNode = 2;

    // What a left click on a cell shows on the ribbon.
    struct CellLook
    {
        QString fontName;
        QString fontSize;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool wrap = false;
        bool readOnly = false;
        int alignment = 0;
    };

    TEditCellDlg(Prompter &prompter, QWidget *gridParent, QObject *parent = nullptr);
    ~TEditCellDlg() override;

    CellGridView *grid() const { return m_grid; }
    Workbook *workbook() const { return m_workbook; }

    // The project window's session (database, temp folder), the shown node's document (save now)
    // and the installation settings; set once by the project window.
    void attach(ProjectSession &session, NodeDocument &document, const TSysSettingConfig &settings);

    // The node shown in the grid and its kind (template or table); empty id when none.
    void setNode(const QString &nodeId, int nodeType);
    QString nodeId() const { return m_nodeId; }
    int nodeType() const { return m_nodeType; }
    bool hasDocument() const
    {
        return !m_nodeId.isEmpty() && (m_nodeType == TemplateNode || m_nodeType == TableNode);
    }
    // The project window's template-edit toggle ("模板编辑") and template-editing mode.
    void setTemplateToggle(bool on) { m_templateToggle = on; }
    // The mode change: "清除空白行" is offered only while the mode is on (and from the start).
    void setTemplateMode(bool on);
    bool templateMode() const { return m_templateMode; }
    // True when the user may type into the shown node.
    bool mayUserEdit() const;

    // ---- Editor state ------------------------------------------------------------------------
    CellPos editCell() const { return m_editCell; }
    QString textBeforeEdit() const { return m_textBeforeEdit; }
    void setTextBeforeEdit(const QString &text) { m_textBeforeEdit = text; }
    bool valuePicked() const { return m_valuePicked; }
    // Cleared by the content dialogs right after they wrote a value.
    void setValuePicked(bool picked) { m_valuePicked = picked; }
    int drawingImageIndex() const { return m_drawingImageIndex; }
    // "sheet,col,row" of every drawing record created while the project window is open.
    const QStringList &newDrawings() const { return m_newDrawings; }
    QStringList &markerHits() { return m_markerHits; }

    // Stores the shown workbook into its node at once (after automatic changes); false when
    // nothing is shown or the store failed.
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
    // Line commands with the ribbon's tags (FormatCommands::DrawKind / ClearKind).
    void drawLines(int kind);
    void clearLines(int kind);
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
    void cellLookShown(const tessel::TEditCellDlg::CellLook &look);
    // "重填表格": the project window re-fills the shown table from its template.
    void refillRequested();
    // A command placed a picture (numbering cells clear theirs).
    void picturesAdded();
    // The context menu is about to open (binding captions are set then).
    void contextMenuAboutToShow();
    // A double click on a cell whose note binds it (the binding's own dialog runs then).
    void boundCellDoubleClicked(int col, int row);
    void undoStateChanged(bool canUndo, bool canRedo);

private:
    QAction *addCommand(const QString &name, const QString &caption, void (TEditCellDlg::*slot)());
    void buildMenu();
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
    bool addFloatingPicture(int imageIndex);
    bool runAndWait(const QString &program, const QStringList &arguments);
    void applyFontStyle();
    // Drawings.
    bool cadReady();
    QString renderDrawing(const QString &drawing);
    bool placeDrawing(const QString &image, bool replace);
    bool storeDrawing(const QString &drawing);
    void drawingFailed();

    Prompter &m_prompter;
    ProjectSession *m_session = nullptr;
    NodeDocument *m_document = nullptr;
    const TSysSettingConfig *m_settings = nullptr;
    Workbook *m_workbook = nullptr;
    CellGridView *m_grid = nullptr;
    QString m_nodeId;
    int m_nodeType = 0;
    bool m_templateToggle = false;
    bool m_templateMode = false;
    CellPos m_editCell{0, 0};
    QString m_textBeforeEdit;
    bool m_valuePicked = true;
    int m_drawingImageIndex = -1;
    QStringList m_newDrawings;
    QStringList m_markerHits;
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

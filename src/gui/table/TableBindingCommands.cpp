/*
 * Connects the cell editor's binding actions to the library dialogs and to CellBindings. Each
 * action name in actions() maps to a library kind or to the date kind. Before the context menu
 * shows and before each action runs, updateCaptions resets the captions and gives the action
 * matching the current cell's binding its cancel caption; running that action removes the binding
 * instead of picking a new one. Each command opens a fresh library connection, and bindings are
 * written through the project session's connection.
 */
#include "gui/table/TableBindingCommands.h"

#include "core/shell/Prompter.h"
#include "core/shell/TSysSettingConfig.h"
#include "core/store/DbConnection.h"
#include "core/store/LibraryDatabase.h"
#include "core/store/ProjectSession.h"
#include "core/table/CellBindings.h"
#include "core/table/CellEditRules.h"
#include "core/table/CellNote.h"
#include "core/table/ContentLibrary.h"
#include "core/table/ProjectDocument.h"
#include "core/workbook/Workbook.h"
#include "gui/table/TDateFormatDlg.h"
#include "gui/table/TEditCellDlg.h"
#include "gui/table/TGeneralInfoDlg.h"
#include "gui/table/TProEditDlg.h"
#include "gui/table/TProMemoDlg.h"
#include "gui/table/TProjectInfoDlg.h"
#include "gui/table/TRuleListDlg.h"
#include "gui/table/TSystemInfoDlg.h"
#include "gui/workbook/CellGridView.h"

#include <QAction>
#include <QMenu>

namespace tessel {

// The list is built once and shared by the constructor, updateCaptions and runAction.
const QList<QPair<QString, int>> &TableBindingCommands::actions()
{
    static const QList<QPair<QString, int>> list{
        {QStringLiteral("actInfoGern"), ContentLibrary::General},
        {QStringLiteral("actInfoSys"), ContentLibrary::System},
        {QStringLiteral("actRuleList"), ContentLibrary::Rules},
        {QStringLiteral("actProMemo"), ContentLibrary::Comments},
        {QStringLiteral("actInfoPrj"), ContentLibrary::ProjectInformation},
        {QStringLiteral("actDateFormat"), CellBindings::DateKind}};
    return list;
}

// The object has the editor as its Qt parent. Actions the editor does not have are skipped, not
// treated as errors.
TableBindingCommands::TableBindingCommands(TEditCellDlg &editor, const TSysSettingConfig &settings,
                                           Prompter &prompter)
    : QObject(&editor), m_editor(editor), m_settings(settings), m_prompter(prompter)
{
    for (const auto &[name, kind] : actions())
        if (QAction *action = editor.command(name))
            connect(action, &QAction::triggered, this, [this, kind] { runAction(kind); });
    if (QAction *labels = editor.command(QStringLiteral("actAutoPrjInfo")))
        connect(labels, &QAction::triggered, this, &TableBindingCommands::autoBindLabels);
    connect(editor.autoLoadAction(), &QAction::triggered, this, &TableBindingCommands::autoLoad);
    connect(&editor, &TEditCellDlg::contextMenuAboutToShow, this, &TableBindingCommands::updateCaptions);
    connect(&editor, &TEditCellDlg::boundCellDoubleClicked, this,
            &TableBindingCommands::boundCellDoubleClicked);
}

// Opens db on the library database, using the program directory from the settings.
bool TableBindingCommands::openLibrary(DbConnection &db) const
{
    return LibraryDatabase::open(db, m_settings.programDir());
}

// First resets every caption to its plain binding name. Then, when the current cell's note is
// non-empty and has no '{', it gives the cancel caption to the action of the kind that
// CellBindings::cancelledKind returns. Date notes are judged without opening the library; for
// other notes the library supplies the kind, and -1 means no kind was looked up.
void TableBindingCommands::updateCaptions()
{
    for (const auto &[name, kind] : actions())
        if (QAction *action = m_editor.command(name))
            action->setText(CellBindings::caption(kind));
    const CellGridView *grid = m_editor.grid();
    const QString note =
        m_editor.workbook()->cell(grid->sheet(), grid->currentCell().col, grid->currentCell().row).note;
    if (note.isEmpty() || note.contains(u'{'))
        return;
    int kind = -1;
    if (!CellNote::isDate(note)) {
        DbConnection db;
        openLibrary(db);
        kind = ContentLibrary(db).noteKind(note);
    }
    const int cancelled = CellBindings::cancelledKind(note, kind);
    for (const auto &[name, actionKind] : actions())
        if (actionKind == cancelled)
            if (QAction *action = m_editor.command(name))
                action->setText(CellBindings::cancelCaption(actionKind));
}

// When m_picker is set, it replaces every dialog. Only project information returns a name; the
// other kinds return the id with an empty name. Unknown kinds and cancelled dialogs give nullopt.
std::optional<QPair<QString, QString>> TableBindingCommands::pick(ContentLibrary &library, int kind)
{
    if (m_picker)
        return m_picker(kind);
    QWidget *parent = m_editor.grid()->window();
    std::optional<QString> id;
    switch (kind) {
    case ContentLibrary::General:
    case ContentLibrary::System:
        id = TGeneralInfoDlg::pick(parent, library, kind);
        break;
    case ContentLibrary::Rules:
        id = TRuleListDlg::pick(parent, library);
        break;
    case ContentLibrary::Comments:
        id = TProMemoDlg::pick(parent, library);
        break;
    case ContentLibrary::ProjectInformation:
        if (const auto picked = TProjectInfoDlg::pick(parent, library, m_prompter))
            return QPair<QString, QString>{picked->id, picked->name};
        return std::nullopt;
    default:
        return std::nullopt;
    }
    if (!id)
        return std::nullopt;
    return QPair<QString, QString>{*id, QString()};
}

// Needs a shown document and user edit rights; otherwise the user is told the template refuses
// edits. Whether this run binds or cancels depends only on the caption that updateCaptions has
// just set. Date cells are changed in the workbook alone. Every other kind goes through
// CellBindings with the project connection and the document's node id.
void TableBindingCommands::runAction(int kind)
{
    ProjectDocument &document = m_editor.document();
    if (!document.isShown())
        return;
    if (!m_editor.mayUserEdit()) {
        m_prompter.inform(CellEditRules::TemplateRefusal);
        return;
    }
    // The captions follow the current cell, also when the action comes from a shortcut.
    updateCaptions();
    Workbook &workbook = document.workbook();
    const int sheet = m_editor.grid()->sheet();
    const CellPos cell = m_editor.grid()->currentCell();
    // actions().value(kind) reads the list entry at position kind, so the action found is the one
    // stored at that index.
    const auto *action = m_editor.command(actions().value(kind).first);
    const bool cancel = action && action->text() != CellBindings::caption(kind);
    if (kind == CellBindings::DateKind) {
        if (cancel)
            CellBindings::clearDateCell(workbook, sheet, cell.col, cell.row);
        else
            CellBindings::setDateCell(workbook, sheet, cell.col, cell.row);
        return;
    }
    DbConnection &project = document.session().connection();
    if (cancel) {
        if (!CellBindings::remove(project, workbook, document.nodeId(), sheet, cell.col, cell.row))
            m_prompter.error(QStringLiteral("取消关联失败：") + project.lastError());
        return;
    }
    // The library is opened only for binding, after any cancel has already returned.
    DbConnection db;
    openLibrary(db);
    ContentLibrary library(db);
    const auto picked = pick(library, kind);
    if (!picked)
        return;
    if (!CellBindings::bind(project, workbook, document.nodeId(), sheet, cell.col, cell.row, kind,
                            picked->first, picked->second))
        m_prompter.error(QStringLiteral("设置关联失败：") + project.lastError());
}

// Saves whether or not binding failed, then warns on failure.
void TableBindingCommands::afterAutoBinding(bool failed)
{
    m_editor.saveNow();
    if (failed)
        m_prompter.warn(CellBindings::AutoBindFailed);
}

// Unlike runAction, this returns silently when the document is not shown or not editable. Labels
// are bound against the library's project fields, taking the template type and mode into account.
void TableBindingCommands::autoBindLabels()
{
    ProjectDocument &document = m_editor.document();
    if (!document.isShown() || !m_editor.mayUserEdit())
        return;
    DbConnection db;
    openLibrary(db);
    const CellBindings::AutoResult result = CellBindings::autoBindLabels(
        document.session().connection(), document.workbook(), document.nodeId(),
        ContentLibrary(db).projectFields(), document.session().templateType(), document.templateMode());
    afterAutoBinding(result.failed);
}

// Same guards and saving as autoBindLabels, but it loads values for the project fields into the
// bound cells.
void TableBindingCommands::autoLoad()
{
    ProjectDocument &document = m_editor.document();
    if (!document.isShown() || !m_editor.mayUserEdit())
        return;
    DbConnection db;
    openLibrary(db);
    const CellBindings::AutoResult result =
        CellBindings::autoLoad(document.session().connection(), document.workbook(), document.nodeId(),
                               ContentLibrary(db).projectFields());
    afterAutoBinding(result.failed);
}

// Cells without a note are ignored. A date note opens the date dialog and writes the chosen text.
// Other notes take their kind from the library: general, system and comment notes open
// TProEditDlg, whose callback opens the matching library dialog on an item, and the returned text
// becomes the cell text. A rule note opens the rule list with the note as its only item.
void TableBindingCommands::boundCellDoubleClicked(int col, int row)
{
    Workbook &workbook = *m_editor.workbook();
    const int sheet = m_editor.grid()->sheet();
    const QString note = workbook.cell(sheet, col, row).note;
    if (note.isEmpty())
        return;
    QWidget *parent = m_editor.grid()->window();
    if (CellNote::isDate(note)) {
        if (const auto text = TDateFormatDlg::getDate(parent)) {
            CellBindings::writeDate(workbook, sheet, col, row, *text);
            m_editor.setTextBeforeEdit(*text);
        }
        return;
    }
    DbConnection db;
    openLibrary(db);
    ContentLibrary library(db);
    const int kind = library.noteKind(note);
    if (kind == ContentLibrary::General || kind == ContentLibrary::System ||
        kind == ContentLibrary::Comments) {
        // The callback holds library by reference, which is valid because TProEditDlg::getText
        // runs it before this method returns.
        const auto editor = [&library](QWidget *p, const QString &itemId, int itemKind) {
            if (itemKind == ContentLibrary::Comments) {
                TProMemoDlg(library, itemId, p).exec();
            } else if (itemKind == ContentLibrary::System) {
                TSystemInfoDlg(library, itemId, p).exec();
            } else {
                TGeneralInfoDlg(library, itemId, p).exec();
            }
        };
        if (const auto text = TProEditDlg::getText(parent, library, note, kind, editor)) {
            workbook.setCellText(sheet, col, row, *text);
            m_editor.setTextBeforeEdit(*text);
            m_editor.setValuePicked(false);
        }
    } else if (kind == ContentLibrary::Rules) {
        // An accepted rule dialog changes no cell text; it only clears the editor's picked-value
        // flag.
        TRuleListDlg dialog(library, note, parent);
        if (dialog.exec() == QDialog::Accepted)
            m_editor.setValuePicked(false);
    }
}

} // namespace tessel

#pragma once

#include "core/workbook/CellPos.h"

#include <QDate>
#include <QList>
#include <QRgb>
#include <QString>

namespace tessel {

class DbConnection;
class Workbook;
struct ProjectField;

/**
 * The bindings of a table's cells to library items: a row of zl_CellInfo per node and cell,
 * and the cell's note and colours in the workbook. Removing a binding touches only the row of
 * that node, so the same cell of every other table keeps its binding.
 *
 * Binding colours are MarkerFills: they show on screen and never print.
 */
class CellBindings
{
public:
    // How the cell looks once unbound: no back colour, or white (after the edit protection).
    enum class BackColour { None, White };

    // The context-menu captions of the binding kinds 0..4 and of date cells, plain and cancel.
    static QString caption(int kind);
    static QString cancelCaption(int kind);
    static constexpr int DateKind = 5;
    // The kind whose caption turns into its cancel form for a note of `noteKind`
    // (-1: none; DateKind for a date cell). Notes with "{" never count.
    static int cancelledKind(const QString &note, int noteKind);
    static QRgb backColour(int kind);

    // Binds a cell: the note becomes the item's identifier (its name for project information),
    // the back colour that of the kind, and the node's row for that cell is updated or appended.
    // False (and the cell unchanged) when the row could not be written.
    static bool bind(DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet, int col, int row,
                     int kind, const QString &itemId, const QString &itemName);
    // Deletes the node's row of that cell; when that succeeds, clears the note, makes the text
    // black and sets the back colour. False (and the cell unchanged) when the delete failed.
    static bool remove(DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet, int col,
                       int row, BackColour back = BackColour::None);

    // Date cells: marked by the note "date", without a row.
    static bool isDateCell(const QString &note);
    // The date a date cell's text shows: the picked form "YYYY年MM月DD日" (spaces allowed) or
    // year-month-day with "-", "/" or "."; invalid for the blank form and any other text.
    static QDate readDate(const QString &text);
    static bool setDateCell(Workbook &workbook, int sheet, int col, int row);
    static bool clearDateCell(Workbook &workbook, int sheet, int col, int row);
    // Writes a picked date text ("YYYY年MM月DD日" or the blank form) in black.
    static bool writeDate(Workbook &workbook, int sheet, int col, int row, const QString &text);
    static QString dateText(int year, int month, int day);
    static QString blankDateText();

    struct AutoResult
    {
        struct Bound
        {
            int sheet = 0;
            CellPos cell;
            QString name;
        };
        QList<Bound> bound;
        QList<Bound> dates;
        bool failed = false; // an insert failed: "自动加载工程信息失败，请重新手工设置..."
        QString error;
    };
    static inline const QString AutoBindFailed = QStringLiteral("自动加载工程信息失败，请重新手工设置...");

    // "加载工程信息" from the context menu: labels (spaces, colons and line breaks removed) that
    // name a project-information field bind the empty cell right of them, else the one below.
    // Rows 1..20 only, unless allRows (template-editing mode). Labels "年月日" make date cells.
    static AutoResult autoBindLabels(DbConnection &db, Workbook &workbook, const QString &nodeId,
                                     const QList<ProjectField> &fields, int templateType, bool allRows);
    // "加载工程信息" of the command set: cells whose whole text is a field's name, optionally
    // followed by "：" or ":", bind their right or lower neighbour; labels below row 20 are
    // ignored.
    static AutoResult autoLoad(DbConnection &db, Workbook &workbook, const QString &nodeId,
                               const QList<ProjectField> &fields);
};

} // namespace tessel

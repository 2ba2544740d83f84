#pragma once

#include <QString>

namespace tessel {

class ProjectDocument;
class Prompter;
struct Cell;

/**
 * What the table editor does when the user works on a cell of the shown document: who may type,
 * the read-only question on a double-click, the protection of bound cells when their text is
 * changed by hand, and the cell's look that the ribbon shows after a click.
 */
class CellEditRules
{
public:
    static inline const QString TemplateRefusal =
        QStringLiteral("不允许编辑模版，请双击左边表格树目录内的表格名称新建表格");

    // What a double-click on a cell leads to.
    enum class DoubleClick {
        RefuseTemplate, // a template outside template editing: the refusal message
        Nothing,        // read-only document, or a cell without note
        AskUnlock,      // a read-only cell: "当前单元格为只读单元格，是否自动取消?"
        Bound,          // a cell with a note: its binding's own dialog
    };
    static DoubleClick doubleClick(const ProjectDocument &document, const Cell &cell);
    // Asks the read-only question and makes the cell typable on Yes; true when it did.
    static bool unlock(ProjectDocument &document, int sheet, int col, int row, Prompter &prompter);

    // After the user typed `typed` into a cell whose text was `before`: a bound cell's change asks
    // "该单元格为关联单元格，确定取消单元格关联？" (only when the value was not just picked); Yes
    // removes this table's binding of the cell (the cell turns white), No or a failed removal puts
    // the old text back. Free cells and concrete markers are not protected.
    static void finishEdit(ProjectDocument &document, int sheet, int col, int row, const QString &before,
                           const QString &typed, bool valuePicked, Prompter &prompter);

    // What the ribbon shows for a clicked cell.
    struct Look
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
    static Look look(const ProjectDocument &document, const Cell &cell);
};

} // namespace tessel

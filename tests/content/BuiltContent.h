#pragma once

#include "core/store/DbConnection.h"
#include "core/workbook/CellName.h"
#include "core/workbook/Sheet.h"
#include "core/workbook/WorkbookCodec.h"
#include "core/workbook/WorkbookData.h"

#include <QDir>
#include <QDirIterator>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessel::test {

using namespace Qt::StringLiterals;

// Read access to the program directory the build laid out, for the content tests.
class BuiltContent
{
public:
    struct TemplateNode
    {
        QString id;
        QString name;
        QString code;
        QString parentName;
        int flag = 0;
        bool isGB = false;
        WorkbookData data;
        QString decodeError;
    };

    static QString programDir() { return QStringLiteral(TESSEL_PROGRAM_DIR); }
    static QString path(const QString &relative) { return QDir(programDir()).filePath(relative); }
    static QString templateDir() { return path(u"模板"_s); }
    static QString specialDir() { return path(u"特殊图片"_s); }
    static QString civilTemplate() { return path(u"模板/土建/建筑工程质量验收资料.zlpk"_s); }
    static QString emptyCivilTemplate() { return path(u"模板/土建空模板.zlpk"_s); }

    // Every template project the build wrote, the empty civil template included.
    static QStringList templateProjects()
    {
        QStringList files;
        QDirIterator it(templateDir(), {u"*.zlpk"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    static QList<TemplateNode> templates(const DbConnection &db)
    {
        QList<TemplateNode> nodes;
        QSqlQuery query;
        db.select(
            query,
            u"select m.main_ManagerInfoID, m.main_Name, m.main_Code, p.main_Name, m.main_Flag, "
            "m.main_IsGB, m.main_FileStream from zl_ManagerInfo m left join zl_ManagerInfo p "
            "on p.main_ManagerInfoID = m.main_ParentID where m.main_Type = 1 order by m.main_IdxCode"_s);
        while (query.next()) {
            TemplateNode node;
            node.id = query.value(0).toString();
            node.name = query.value(1).toString();
            node.code = query.value(2).toString();
            node.parentName = query.value(3).toString();
            node.flag = query.value(4).toInt();
            node.isGB = query.value(5).toInt() != 0;
            if (!WorkbookCodec::decode(query.value(6).toByteArray(), &node.data, &node.decodeError) &&
                node.decodeError.isEmpty())
                node.decodeError = u"undecodable"_s;
            nodes << node;
        }
        return nodes;
    }

    // The first cell of a sheet whose text equals text, searched row by row.
    static std::optional<CellPos> find(const Sheet &sheet, const QString &text)
    {
        for (int row = 1; row < sheet.rowCount(); ++row)
            for (int col = 1; col < sheet.colCount(); ++col)
                if (sheet.cell(col, row).text == text)
                    return CellPos{col, row};
        return std::nullopt;
    }
    // The cell right of a label's merged range, where the program writes the label's value.
    static CellPos rightOf(const Sheet &sheet, CellPos label)
    {
        return {sheet.mergeRange(label.col, label.row).col2 + 1, label.row};
    }
    static bool inside(const Sheet &sheet, int col, int row)
    {
        return col >= 1 && row >= 1 && col < sheet.colCount() && row < sheet.rowCount();
    }

    /*
     * A label is a cell that shows a non-blank text (a merged block shows the text of its first
     * cell) and that a user does not fill: it is not bound to a project-information item, not a
     * date cell (note "date") or a number cell (note "BH"), not a tick box or drop-down, not a
     * default text the user completes (such a cell says what to write in its tip), and not a
     * measured or verdict cell of the standard set (filled or cleared by the program). Every
     * label of a bundled form must be read-only. The labels that are not are listed with their
     * address and text; filled(col, row) says whether the caller knows the cell as one a user fills.
     */
    template <typename Filled> static QStringList editableLabels(const Sheet &sheet, Filled filled)
    {
        QStringList found;
        for (const CellPos pos : sheet.usedCells()) {
            const Cell &cell = sheet.cell(pos.col, pos.row);
            if (cell.text.trimmed().isEmpty() || cell.isReadOnly() || filled(pos.col, pos.row))
                continue;
            if (cell.note == u"date"_s || cell.note == u"BH"_s || cell.controlKind != Cell::ControlNone ||
                !cell.tip.isEmpty())
                continue;
            found << CellName::name(pos.col, pos.row) + u' ' + cell.text;
        }
        return found;
    }
};

} // namespace tessel::test

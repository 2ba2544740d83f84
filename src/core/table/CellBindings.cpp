/*
 * Binds cells of a node's workbook to content items. Each binding is one zl_CellInfo row keyed by
 * node, sheet, column and row, and the cell is marked with a note and a fill colour. bind() and
 * remove() change one cell. The date helpers mark date cells and parse and write dates as text.
 * autoBindLabels() and autoLoad() rebuild all of a node's project-information bindings by finding
 * label texts and binding the free cell beside or below each label. Database rows are written
 * inside a transaction, and each cell is marked after its row is written.
 */
#include "core/table/CellBindings.h"

#include "core/store/DbConnection.h"
#include "core/table/CellNote.h"
#include "core/table/ContentLibrary.h"
#include "core/workbook/MarkerFills.h"
#include "core/workbook/Workbook.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace tessel {

namespace {

// The component's format codes: a date cell waiting for a date, a cell showing a picked date.
constexpr int DateCellFormat = 12;
constexpr int PickedDateFormat = 7;
// Labels are looked for only in the first 20 rows: always in autoLoad, and in autoBindLabels
// unless allRows is set.
constexpr int LabelRows = 20;
// Matches TemplateTypes::WaterConservancy; for this type one label is renamed before matching.
constexpr int WaterConservancy = 16;

// The parameters must follow this column order: node, item, column, row, sheet, type, code name.
const QString InsertBinding = QStringLiteral("insert into zl_CellInfo(clif_ManagerInfoID, "
                                             "clif_ContentInfoID, clif_Col, clif_Row, clif_Sheet, clif_Type, "
                                             "clif_CodeName) values(?, ?, ?, ?, ?, ?, ?)");

// The colour is first turned into a palette index. Note and fill then change in one workbook edit
// named by `undo`.
bool markCell(Workbook &workbook, int sheet, int col, int row, const QString &note, QRgb colour,
              const QString &undo)
{
    const int back = workbook.colorIndex(colour);
    return workbook.editCells(sheet, CellRange(col, row), undo, [&](Cell &c) {
        c.note = note;
        c.format.backColor = back;
    });
}

// A target must be a valid cell that is not read-only, has no text and has no formula.
bool isFreeTarget(const Workbook &workbook, int sheet, int col, int row)
{
    const Cell &cell = workbook.cell(sheet, col, row);
    return workbook.sheet(sheet).isValidCell(col, row) && !cell.isReadOnly() && cell.text.isEmpty() &&
           !cell.hasFormula();
}

// The cell right of the label's range, else the one below; an invalid position when neither is
// free. A range ending in the last column has no right neighbour.
CellPos targetOf(const Workbook &workbook, int sheet, const CellRange &label, const QSet<quint32> &taken)
{
    const auto usable = [&](int col, int row) {
        return isFreeTarget(workbook, sheet, col, row) && !taken.contains(Sheet::key(col, row));
    };
    // Example: a label merged over columns 2–3 of row 5 tries (4,5) first, then (2,6). {0,0} is
    // the "none" answer, which callers detect by column 0.
    const int lastCol = workbook.colCount(sheet) - 1;
    if (label.col2 < lastCol && usable(label.col2 + 1, label.row1))
        return {label.col2 + 1, label.row1};
    if (usable(label.col1, label.row2 + 1))
        return {label.col1, label.row2 + 1};
    return {0, 0};
}

} // namespace

// Each kind has a caption text; unknown kinds get an empty string.
QString CellBindings::caption(int kind)
{
    switch (kind) {
    case ContentLibrary::General:
        return QStringLiteral("通用信息");
    case ContentLibrary::System:
        return QStringLiteral("系统信息");
    case ContentLibrary::Rules:
        return QStringLiteral("相关条文");
    case ContentLibrary::Comments:
        return QStringLiteral("专家评语");
    case ContentLibrary::ProjectInformation:
        return QStringLiteral("工程信息");
    case DateKind:
        return QStringLiteral("设置日期格式");
    default:
        return QString();
    }
}

QString CellBindings::cancelCaption(int kind)
{
    if (kind == DateKind)
        return QStringLiteral("取消设置日期格式");
    const QString plain = caption(kind);
    // An unknown kind keeps its empty caption instead of getting the prefix alone.
    return plain.isEmpty() ? plain : QStringLiteral("取消设置") + plain;
}

// Picks the kind whose cancel action applies to a cell's note. No note, or a note containing '{',
// gives -1. A date note gives DateKind. Otherwise noteKind is returned when it is between 0 and
// ProjectInformation, and -1 when it is not.
int CellBindings::cancelledKind(const QString &note, int noteKind)
{
    if (note.isEmpty() || note.contains(u'{'))
        return -1;
    if (isDateCell(note))
        return DateKind;
    return noteKind >= 0 && noteKind <= ContentLibrary::ProjectInformation ? noteKind : -1;
}

// General and System share one fill colour. Every other kind, DateKind included, gets the date
// fill.
QRgb CellBindings::backColour(int kind)
{
    switch (kind) {
    case ContentLibrary::General:
    case ContentLibrary::System:
        return MarkerFills::Information;
    case ContentLibrary::Rules:
        return MarkerFills::Rule;
    case ContentLibrary::Comments:
        return MarkerFills::ExpertComment;
    case ContentLibrary::ProjectInformation:
        return MarkerFills::ProjectInformation;
    default:
        return MarkerFills::Date;
    }
}

bool CellBindings::bind(DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet, int col,
                        int row, int kind, const QString &itemId, const QString &itemName)
{
    // Only library kinds are stored here, so DateKind is rejected; date cells use setDateCell()
    // instead.
    if (kind < ContentLibrary::General || kind > ContentLibrary::ProjectInformation ||
        !workbook.isValidSheet(sheet))
        return false;
    // Only project-information bindings keep a code name, which is the item's name.
    const QString codeName = kind == ContentLibrary::ProjectInformation ? itemName : QString();
    DbTransaction transaction(db);
    if (!transaction.isActive())
        return false;
    // A cell keeps at most one row per node, so an existing row is updated instead of a second one
    // being inserted.
    const int existing =
        db.scalar(QStringLiteral(
                      "select count(*) from zl_CellInfo where clif_ManagerInfoID = ? and clif_Col = ? and "
                      "clif_Row = ? and clif_Sheet = ?"),
                  {nodeId, col, row, sheet})
            .toInt();
    const bool written =
        existing > 0
            ? db.execute(
                  QStringLiteral(
                      "update zl_CellInfo set clif_ContentInfoID = ?, clif_Type = ?, clif_CodeName = ? "
                      "where clif_ManagerInfoID = ? and clif_Col = ? and clif_Row = ? and clif_Sheet = ?"),
                  {itemId, kind, codeName, nodeId, col, row, sheet})
            : db.execute(InsertBinding, {nodeId, itemId, col, row, sheet, kind, codeName});
    // If the row is not written or not committed, the cell is left unmarked.
    if (!written || !transaction.commit())
        return false;
    // The note shows the item's name for project information and the item's id for every other
    // kind.
    const QString note = kind == ContentLibrary::ProjectInformation ? itemName : itemId;
    return markCell(workbook, sheet, col, row, note, backColour(kind), QStringLiteral("设置单元格关联"));
}

bool CellBindings::remove(DbConnection &db, Workbook &workbook, const QString &nodeId, int sheet, int col,
                          int row, BackColour back)
{
    // A failed delete returns false before any cell is touched.
    if (!db.execute(
            QStringLiteral("delete from zl_CellInfo where clif_ManagerInfoID = ? and clif_Col = ? and "
                           "clif_Row = ? and clif_Sheet = ?"),
            {nodeId, col, row, sheet}))
        return false;
    const int black = workbook.colorIndex(qRgb(0, 0, 0));
    // -1 is used for the back colour unless a white fill is asked for.
    const int backColour = back == BackColour::White ? workbook.colorIndex(qRgb(255, 255, 255)) : -1;
    return workbook.editCells(sheet, CellRange(col, row), QStringLiteral("取消单元格关联"), [&](Cell &c) {
        c.note.clear();
        c.format.textColor = black;
        c.format.backColor = backColour;
    });
}

bool CellBindings::isDateCell(const QString &note)
{
    return CellNote::isDate(note);
}

QDate CellBindings::readDate(const QString &text)
{
    // Accepts four digits followed either by 年, month, 月, day and 日 with spaces allowed anywhere,
    // or by a separator from - / . before the month and again before the day. The two separators
    // need not match.
    static const QRegularExpression date(QStringLiteral("^\\s*(\\d{4})\\s*(?:年\\s*(\\d{1,2})\\s*月\\s*(\\d{"
                                                        "1,2})\\s*日|[-/.](\\d{1,2})[-/.](\\d{1,2}))\\s*$"));
    const QRegularExpressionMatch match = date.match(text);
    if (!match.hasMatch())
        return {};
    // A non-empty group 2 means the character form matched, so groups 2 and 3 hold month and day;
    // otherwise groups 4 and 5 do. Out-of-range numbers give an invalid QDate.
    const bool written = match.capturedLength(2) > 0;
    return QDate(match.captured(1).toInt(), match.captured(written ? 2 : 4).toInt(),
                 match.captured(written ? 3 : 5).toInt());
}

bool CellBindings::setDateCell(Workbook &workbook, int sheet, int col, int row)
{
    const int back = workbook.colorIndex(MarkerFills::Date);
    return workbook.editCells(sheet, CellRange(col, row), QStringLiteral("设置日期格式"), [&](Cell &c) {
        c.note = CellNote::Date;
        c.format.backColor = back;
        c.format.formatCode = DateCellFormat;
    });
}

bool CellBindings::clearDateCell(Workbook &workbook, int sheet, int col, int row)
{
    // Only note and fill are reset. The format code and any text stay.
    return workbook.editCells(sheet, CellRange(col, row), QStringLiteral("取消设置日期格式"), [&](Cell &c) {
        c.note.clear();
        c.format.backColor = -1;
    });
}

bool CellBindings::writeDate(Workbook &workbook, int sheet, int col, int row, const QString &text)
{
    const int black = workbook.colorIndex(qRgb(0, 0, 0));
    // The date stays text: the cell shows exactly what was picked, blank form included.
    return workbook.editCells(sheet, CellRange(col, row), QStringLiteral("日期"), [&](Cell &c) {
        c.text = text;
        // The formula is cleared so the cell holds the picked text rather than a computed value.
        c.formula.clear();
        c.format.textColor = black;
        c.format.formatCode = PickedDateFormat;
    });
}

QString CellBindings::dateText(int year, int month, int day)
{
    // Each part is zero-padded: year to 4 digits, month and day to 2, so month 3 becomes "03".
    return QStringLiteral("%1年%2月%3日")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString CellBindings::blankDateText()
{
    // The same characters as dateText() with spaces in place of the digits.
    return QStringLiteral("    年  月  日");
}

// First clears binding and date notes from every sheet. Then it unmarks the cells of the node's
// stored rows and deletes those rows. Finally it scans label cells, inserts a row for each free
// target and marks it. A failed delete returns at once. A failed insert is recorded but the scan
// goes on, and the commit still runs for the rows that were inserted.
CellBindings::AutoResult CellBindings::autoBindLabels(DbConnection &db, Workbook &workbook,
                                                      const QString &nodeId,
                                                      const QList<ProjectField> &fields, int templateType,
                                                      bool allRows)
{
    AutoResult result;
    // Earlier bindings and date marks go; numbering, concrete and free notes are no bindings
    // and stay, so a template keeps its number cells.
    for (int s = 0; s < workbook.sheetCount(); ++s)
        for (const CellPos &pos : workbook.sheet(s).usedCells()) {
            const QString &note = workbook.cell(s, pos.col, pos.row).note;
            if (!note.isEmpty() && !CellNote::isNumbering(note) && !CellNote::isFree(note) &&
                !CellNote::isConcreteMarker(note) && !note.contains(u'{'))
                workbook.setCellNote(s, pos.col, pos.row, QString());
        }
    // With no fields only the notes are cleared, and the stored rows are not touched.
    if (fields.isEmpty())
        return result;
    // When two fields share a name, the first field's id is used.
    QHash<QString, QString> idOf;
    for (const ProjectField &field : fields)
        if (!idOf.contains(field.name))
            idOf.insert(field.name, field.id);

    DbTransaction transaction(db);
    QSqlQuery old;
    if (db.select(old,
                  QStringLiteral(
                      "select clif_Sheet, clif_Col, clif_Row from zl_CellInfo where clif_ManagerInfoID = ? "
                      "order by clif_Sheet, clif_Row"),
                  {nodeId})) {
        while (old.next()) {
            const int s = old.value(0).toInt();
            // Rows for sheets the workbook does not have are skipped; the delete below still
            // removes them.
            if (workbook.isValidSheet(s))
                workbook.editCells(s, CellRange(old.value(1).toInt(), old.value(2).toInt()),
                                   QStringLiteral("取消单元格关联"), [](Cell &c) {
                                       c.note.clear();
                                       c.format.backColor = -1;
                                   });
        }
    }
    if (!db.execute(QStringLiteral("delete from zl_CellInfo where clif_ManagerInfoID = ?"), {nodeId})) {
        result.failed = true;
        result.error = db.lastError();
        return result;
    }

    for (int s = 0; s < workbook.sheetCount(); ++s) {
        QSet<quint32> taken;
        // Row 0 and column 0 are never scanned. The last row scanned is row 20 unless allRows is
        // set or the sheet is shorter.
        const int lastRow =
            allRows ? workbook.rowCount(s) - 1 : std::min(LabelRows, workbook.rowCount(s) - 1);
        for (int r = 1; r <= lastRow; ++r) {
            for (int c = 1; c < workbook.colCount(s); ++c) {
                QString label = workbook.cell(s, c, r).text.trimmed();
                if (label.isEmpty())
                    continue;
                // Half- and full-width spaces and colons, and line breaks, are removed anywhere in
                // the label, so "X ：" matches a field named "X".
                for (const QString &gone : {QStringLiteral(" "), QStringLiteral("　"), QStringLiteral("："),
                                            QStringLiteral(":"), QStringLiteral("\r"), QStringLiteral("\n")})
                    label.remove(gone);
                if (templateType == WaterConservancy && label == QStringLiteral("单位工程名称"))
                    label = QStringLiteral("工程名称");
                // A date label gets no database row; the label cell itself is marked as a date
                // cell.
                if (label == QStringLiteral("年月日")) {
                    setDateCell(workbook, s, c, r);
                    result.dates.append({s, {c, r}, label});
                    continue;
                }
                const auto id = idOf.constFind(label);
                if (id == idOf.cend())
                    continue;
                // The label's merged range decides where the neighbours are. `taken` stops two
                // labels on one sheet from binding the same target cell.
                const CellPos target = targetOf(workbook, s, workbook.mergeRange(s, c, r), taken);
                if (target.col == 0)
                    continue;
                if (!db.execute(InsertBinding, {nodeId, *id, target.col, target.row, s,
                                                int(ContentLibrary::ProjectInformation), label})) {
                    result.failed = true;
                    result.error = db.lastError();
                    continue;
                }
                taken.insert(Sheet::key(target.col, target.row));
                markCell(workbook, s, target.col, target.row, label, MarkerFills::ProjectInformation,
                         QStringLiteral("加载工程信息"));
                result.bound.append({s, target, label});
            }
        }
    }
    if (!transaction.commit()) {
        result.failed = true;
        result.error = db.lastError();
    }
    return result;
}

// Unlike autoBindLabels, this neither clears old notes nor unmarks old rows, and it takes labels
// from every used cell, not only from row 1 and column 1 on. Fields are handled in list order, so
// an earlier field claims a shared target first. A field whose label appears several times binds
// one cell per occurrence.
CellBindings::AutoResult CellBindings::autoLoad(DbConnection &db, Workbook &workbook, const QString &nodeId,
                                                const QList<ProjectField> &fields)
{
    AutoResult result;
    DbTransaction transaction(db);
    if (!db.execute(QStringLiteral("delete from zl_CellInfo where clif_ManagerInfoID = ?"), {nodeId})) {
        result.failed = true;
        result.error = db.lastError();
        return result;
    }
    QList<QSet<quint32>> taken(workbook.sheetCount());
    for (const ProjectField &field : fields) {
        if (field.name.isEmpty())
            continue;
        const QStringList labels{field.name, field.name + QStringLiteral("："),
                                 field.name + QStringLiteral(":")};
        for (int s = 0; s < workbook.sheetCount(); ++s) {
            // This leaves the workbook's current sheet set to the last sheet.
            workbook.setCurrentSheet(s);
            // Whole cell texts only: a field name inside a longer text is no label.
            for (const CellPos &pos : workbook.sheet(s).usedCells()) {
                // The cell text must equal the name or the name followed by a half- or full-width
                // colon; no trimming is done.
                if (!labels.contains(workbook.cell(s, pos.col, pos.row).text))
                    continue;
                const CellRange hit = workbook.mergeRange(s, pos.col, pos.row);
                // Labels whose merged range ends below row 20 are ignored.
                if (hit.row2 > LabelRows)
                    continue;
                const CellPos target = targetOf(workbook, s, hit, taken[s]);
                if (target.col == 0)
                    continue;
                if (!db.execute(InsertBinding, {nodeId, field.id, target.col, target.row, s,
                                                int(ContentLibrary::ProjectInformation), field.name})) {
                    result.failed = true;
                    result.error = db.lastError();
                    continue;
                }
                taken[s].insert(Sheet::key(target.col, target.row));
                markCell(workbook, s, target.col, target.row, field.name, MarkerFills::ProjectInformation,
                         QStringLiteral("加载工程信息"));
                result.bound.append({s, target, field.name});
            }
        }
    }
    if (!transaction.commit()) {
        result.failed = true;
        result.error = db.lastError();
    }
    return result;
}

} // namespace tessel

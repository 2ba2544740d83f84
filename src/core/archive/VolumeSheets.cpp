/*
 * Turns one archive volume into filled cover, contents and closing workbooks by replacing
 * "{{name}}" placeholders in template sheets. load() reads the three template files in the order
 * of fileNames(), fields() derives the cover values from the volume, and forVolume() copies each
 * template before filling it, so the templates passed in are not modified. The contents sheet
 * takes its column texts for every row from one template row. Its first sheet is copied as many
 * times as the documents need, and each copy is labelled and filled with the same cover fields.
 */
#include "core/archive/VolumeSheets.h"

#include "core/workbook/WorkbookCodec.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

QString placeholder(const QString &name)
{
    return u"{{"_s + name + u"}}"_s;
}

void fillSheet(Sheet &sheet, const QHash<QString, QString> &fields)
{
    // Only cells holding "{{" are rewritten. Each key of the map is replaced everywhere in the
    // text, so one cell may mix several placeholders with literal text.
    for (const CellPos &pos : sheet.usedCells()) {
        Cell cell = sheet.cell(pos.col, pos.row);
        if (!cell.text.contains(u"{{"_s))
            continue;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            cell.text.replace(placeholder(it.key()), it.value());
        sheet.setCell(pos.col, pos.row, cell);
    }
}

// The row whose cells name a contents column, and the column of each name there.
int rowTemplate(const Sheet &sheet, QHash<int, QString> *columns)
{
    const QStringList &names = VolumeContents::columnNames();
    int found = -1;
    // Once a row has matched, cells of other rows are skipped, so only the first matching row in
    // usedCells() order counts. Its cells that name a column keep their whole text as the pattern;
    // cells of that row naming no column are left out.
    for (const CellPos &pos : sheet.usedCells()) {
        if (found >= 0 && pos.row != found)
            continue;
        const QString text = sheet.cell(pos.col, pos.row).text;
        for (const QString &name : names) {
            if (text.contains(placeholder(name))) {
                found = pos.row;
                columns->insert(pos.col, text);
            }
        }
    }
    return found;
}

} // namespace

const QString VolumeSheets::FolderName = u"档案模板"_s;

const QStringList &VolumeSheets::fileNames()
{
    static const QStringList names = {u"案卷封面.cll"_s, u"卷内目录.cll"_s, u"备考表.cll"_s};
    return names;
}

bool VolumeSheets::load(const QString &folder, Templates *templates, QString *error)
{
    // The targets follow the order of fileNames(): cover, contents, closing. An unreadable file,
    // or one with no sheets, stops the load at that file, and templates already read stay filled.
    WorkbookData *targets[] = {&templates->cover, &templates->contents, &templates->closing};
    for (int i = 0; i < 3; ++i) {
        const QString path = QDir(folder).filePath(fileNames()[i]);
        QString reason;
        if (!WorkbookCodec::readFile(path, targets[i], &reason) || targets[i]->sheets.isEmpty()) {
            if (error)
                *error = u"无法读取档案模板“%1”（%2）"_s.arg(QDir::toNativeSeparators(path),
                                                             reason.isEmpty() ? u"没有工作表"_s : reason);
            return false;
        }
    }
    return true;
}

QHash<QString, QString> VolumeSheets::fields(const ArchiveVolume &volume, int index, int count,
                                             const QDate &today)
{
    QString first, last;
    for (const ArchiveVolume::Document &document : volume.documents) {
        const QString date = VolumeContents::documentDate(document);
        // Only eight-character dates count. As yyyyMMdd text, string order is date order, e.g.
        // "20230105" < "20231201", so first and last span the range. With no such dates, 起止日期
        // stays empty.
        if (date.size() != 8)
            continue;
        if (first.isEmpty() || date < first)
            first = date;
        if (last.isEmpty() || date > last)
            last = date;
    }
    const QString day = today.toString(u"yyyyMMdd"_s);
    // 立卷日期 and 审核日期 get today's date only when the filer or the checker is named.
    return {
        {u"档号"_s, volume.fileCode},
        {u"案卷题名"_s, volume.title},
        {u"编制单位"_s, volume.compiler},
        {u"起止日期"_s, first.isEmpty() ? QString() : first + u"-"_s + last},
        {u"保管期限"_s, volume.retention},
        {u"密级"_s, volume.secrecy},
        {u"卷次"_s, QString::number(index)},
        {u"卷数"_s, QString::number(count)},
        {u"件数"_s, QString::number(volume.documents.size())},
        {u"页数"_s, QString::number(volume.pageCount())},
        {u"立卷人"_s, volume.filer},
        {u"立卷日期"_s, volume.filer.isEmpty() ? QString() : day},
        {u"审核人"_s, volume.checker},
        {u"审核日期"_s, volume.checker.isEmpty() ? QString() : day},
    };
}

void VolumeSheets::fill(WorkbookData &data, const QHash<QString, QString> &fields)
{
    for (Sheet &sheet : data.sheets)
        fillSheet(sheet, fields);
}

WorkbookData VolumeSheets::contents(const WorkbookData &templ, const QList<VolumeContents::Row> &rows,
                                    const QHash<QString, QString> &fields)
{
    WorkbookData data = templ;
    if (data.sheets.isEmpty())
        return data;
    // Only the first template sheet is used. It is kept unfilled so that each copy starts again
    // from the template row texts.
    const Sheet pristine = data.sheets.first();
    data.sheets = {};
    QHash<int, QString> columns;
    const int first = rowTemplate(pristine, &columns);
    int next = 0;
    do {
        Sheet sheet = pristine;
        if (first >= 0) {
            // Every row from the template row to the sheet's last row gets the template row's
            // column texts, filled from the next document or blanked once the documents run out.
            // For example, a template row at 5 of a 20-row sheet holds 15 documents per sheet.
            for (int row = first; row < sheet.rowCount(); ++row) {
                const bool hasRow = next < rows.size();
                const QStringList cells = hasRow ? VolumeContents::cells(rows[next]) : QStringList();
                for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
                    Cell cell = sheet.cell(it.key(), row);
                    QString text = it.value();
                    for (int c = 0; c < VolumeContents::columnNames().size(); ++c)
                        text.replace(placeholder(VolumeContents::columnNames()[c]),
                                     hasRow ? cells[c] : QString());
                    cell.text = text;
                    sheet.setCell(it.key(), row, cell);
                }
                if (hasRow)
                    ++next;
            }
        }
        // Cover placeholders elsewhere on the sheet are filled on each copy.
        fillSheet(sheet, fields);
        // Copies are labelled 卷内目录1, 卷内目录2 and so on by their place.
        sheet.setLabel(u"卷内目录%1"_s.arg(data.sheets.size() + 1));
        data.sheets.append(sheet);
    } while (first >= 0 && next < rows.size());
    data.currentSheet = 0;
    return data;
}

VolumeSheets::Templates VolumeSheets::forVolume(const Templates &templates, const ArchiveVolume &volume,
                                                int index, int count, const QString &responsible,
                                                const QDate &today)
{
    const QHash<QString, QString> values = fields(volume, index, count, today);
    Templates sheets;
    sheets.cover = templates.cover;
    fill(sheets.cover, values);
    // The contents rows come from VolumeContents with `responsible`; the cover and closing sheets
    // get only the field map.
    sheets.contents = contents(templates.contents, VolumeContents::rows(volume, responsible), values);
    sheets.closing = templates.closing;
    fill(sheets.closing, values);
    return sheets;
}

} // namespace tessel

/*
 * Reads and writes the project's sub-item evaluation layout: 24 integer cell positions kept in the
 * first (lowest rowid) row of zl_PdInfoSet. It also converts between typed row or column text and
 * those integers. Columns and fields() pair each column with a SubItemLayout member by index, and
 * read() and save() walk both in that order. read() uses m_read, while writes go through m_db and
 * fail when it is null. save() validates, then inserts a row with the upper-cased template id and
 * sheet index 0 when the table is empty, or updates the first row otherwise; saveAndMark() wraps
 * save and the template mark in one transaction.
 */
#include "core/evaluation/SubItemSettings.h"

#include "core/store/DbConnection.h"
#include "core/store/NodeStore.h"
#include "core/workbook/CellName.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace tessel {

using namespace Qt::StringLiterals;

const QString SubItemSettings::NotSet = u"分部工程验收评定信息没设置\n，请先设置好后在做评定操作"_s;

namespace {

// The columns in the order of SubItemLayout's fields.
const QStringList Columns = {
    u"pise_FxNameRow"_s,
    u"pise_FxNameCol"_s,
    u"pise_BHRow"_s,
    u"pise_BHCol1"_s,
    u"pise_BHCol2"_s,
    u"pise_BHCol3"_s,
    u"pise_BHCol4"_s,
    u"pise_BHCol5"_s,
    u"pise_BHCol6"_s,
    u"pise_JYPCountRow"_s,
    u"pise_JYPCountCol"_s,
    u"pise_StartRow"_s,
    u"pise_EndRow"_s,
    u"pise_NameCol"_s,
    u"pise_JYPNameCol"_s,
    u"pise_AmountCol"_s,
    u"pise_SGDWResultCol"_s,
    u"pise_JLDWResultCol"_s,
    u"pise_JYPQualityRow"_s,
    u"pise_SGDWJYPQualityCol"_s,
    u"pise_JLDWJYPQualityCol"_s,
    u"pise_CheckResultRow"_s,
    u"pise_SGDWCheckResultCol"_s,
    u"pise_JLDWCheckResultCol"_s,
};

// Pointers into l in the order of Columns; a new column needs its field at the same index here.
QList<int *> fields(SubItemLayout &l)
{
    return {&l.subItemNameRow,
            &l.subItemNameCol,
            &l.numberRow,
            &l.numberCols[0],
            &l.numberCols[1],
            &l.numberCols[2],
            &l.numberCols[3],
            &l.numberCols[4],
            &l.numberCols[5],
            &l.lotCountRow,
            &l.lotCountCol,
            &l.startRow,
            &l.endRow,
            &l.nameCol,
            &l.lotNameCol,
            &l.amountCol,
            &l.constructionCol,
            &l.supervisionCol,
            &l.qualityRow,
            &l.constructionQualityCol,
            &l.supervisionQualityCol,
            &l.checkResultRow,
            &l.constructionCheckCol,
            &l.supervisionCheckCol};
}

// The project's row: the oldest one.
const QString FirstRow = u"rowid = (select min(rowid) from zl_PdInfoSet)"_s;

} // namespace

// Declared const yet stores the message, so read() and the writers share one error slot; it
// returns false for `return fail(...)`.
bool SubItemSettings::fail(const QString &text) const
{
    m_error = text;
    return false;
}

SubItemSettings::Read SubItemSettings::read(SubItemLayout &layout) const
{
    // Resets the layout first, so a Failed or Missing result leaves every position at its default.
    layout = {};
    QSqlQuery query;
    if (!m_read.select(query,
                       u"select "_s + Columns.join(u", "_s) + u" from zl_PdInfoSet where "_s + FirstRow)) {
        m_error = m_read.lastError();
        return Read::Failed;
    }
    if (!query.next())
        return Read::Missing;
    const QList<int *> values = fields(layout);
    for (int i = 0; i < values.size(); ++i) {
        // A NULL or a text where a number belongs reads as "not used".
        bool ok = false;
        const int value = query.value(i).toInt(&ok);
        *values[i] = ok ? value : 0;
    }
    return Read::Found;
}

bool SubItemSettings::save(const SubItemLayout &layout, const QString &templateId)
{
    if (!m_db)
        return fail(u"the project cannot be written"_s);
    if (const QString problem = validate(layout); !problem.isEmpty())
        return fail(problem);
    // A copy is taken because fields() needs a non-const layout to hand out pointers.
    SubItemLayout copy = layout;
    QVariantList values;
    for (const int *value : fields(copy))
        values << *value;
    const QVariant count = m_db->scalar(u"select count(*) from zl_PdInfoSet"_s);
    if (!count.isValid())
        return fail(m_db->lastError());
    bool ok = false;
    if (count.toInt() == 0) {
        // Two marks beyond the 24 columns, for pise_ManagerInfoID and pise_SheetIndex: 26
        // placeholders in all.
        QStringList marks(Columns.size() + 2, u"?"_s);
        ok = m_db->execute(u"insert into zl_PdInfoSet(pise_ManagerInfoID, pise_SheetIndex, "_s +
                               Columns.join(u", "_s) + u") values ("_s + marks.join(u", "_s) + u')',
                           QVariantList{templateId.toUpper(), 0} + values);
    } else {
        QStringList assignments;
        for (const QString &column : Columns)
            assignments << column + u" = ?"_s;
        // The update resets pise_SheetIndex to 0 but leaves pise_ManagerInfoID as stored.
        ok = m_db->execute(u"update zl_PdInfoSet set pise_SheetIndex = 0, "_s + assignments.join(u", "_s) +
                               u" where "_s + FirstRow,
                           values);
    }
    // `ok || fail(...)` returns true on success and otherwise records the connection's last error.
    return ok || fail(m_db->lastError());
}

bool SubItemSettings::saveAndMark(const SubItemLayout &layout, const QString &templateId)
{
    if (!m_db)
        return fail(u"the project cannot be written"_s);
    // save's writes and the template mark share this transaction; each early return skips
    // commit().
    DbTransaction transaction(*m_db);
    if (!save(layout, templateId))
        return false;
    NodeStore nodes(*m_db);
    if (!nodes.markTemplate(templateId, NodeStore::SubItemRecord))
        return fail(m_db->lastError());
    return transaction.commit() || fail(m_db->lastError());
}

bool SubItemSettings::remove()
{
    if (!m_db)
        return fail(u"the project cannot be written"_s);
    // Only the first row is deleted; unlike saveAndMark, this does not touch the template mark.
    return m_db->execute(u"delete from zl_PdInfoSet where "_s + FirstRow) || fail(m_db->lastError());
}

// Only startRow and endRow are checked: the start must be 1 or more and the end at least the
// start, so 5..5 passes and 5..4 fails.
QString SubItemSettings::validate(const SubItemLayout &layout)
{
    if (layout.startRow < 1)
        return u"检验批细项位置的起始行必须大于0"_s;
    if (layout.endRow < layout.startRow)
        return u"检验批细项位置的结束行不能小于起始行"_s;
    return {};
}

// A trimmed whole number above 0 is kept; anything else, including 0 and negatives, gives 0.
int SubItemSettings::rowFromText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// Three outcomes: blank text gives 0 (not used), letters CellName rejects give nullopt, and
// anything else gives the column number.
std::optional<int> SubItemSettings::columnFromText(const QString &text)
{
    const QString letters = text.trimmed();
    if (letters.isEmpty())
        return 0;
    const int col = CellName::columnNumber(letters);
    if (col == 0)
        return std::nullopt;
    return col;
}

// Converts back for display, with 0 or less shown as empty text.
QString SubItemSettings::columnText(int col)
{
    return col > 0 ? CellName::columnName(col) : QString();
}

} // namespace tessel

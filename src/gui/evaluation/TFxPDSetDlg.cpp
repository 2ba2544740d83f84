/*
 * Modeless, always-on-top window for the sub-item evaluation layout. It holds twenty-four cell
 * positions, each a row number or a column given as letters, shown in six group boxes built from
 * the groups() table. A single window is kept in single() and reused: showFor() creates it once,
 * then load() points it at a connection, template and method, relabels the conclusion fields and
 * fills the edits. values() ties each edit's name to a SubItemLayout member, and holdsColumn()
 * decides per name whether text converts as letters or as a number. That choice applies both when
 * the edits are filled and when they are read back, and saving and deleting use the connection
 * last given to load().
 */
#include "gui/evaluation/TFxPDSetDlg.h"

#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

using namespace Qt::StringLiterals;

namespace {

// QPointer turns null when the window is destroyed, so showFor() then builds a new window instead
// of reusing a dangling pointer.
QPointer<TFxPDSetDlg> &single()
{
    static QPointer<TFxPDSetDlg> window;
    return window;
}

// Whether a field holds a column (letters) or a row (a number).
enum class Kind { Row, Column };

// column is both the edit's object name and its key into values(); label is the default caption.
struct FieldSpec
{
    QString column;
    QString label;
    Kind kind;
};

struct GroupSpec
{
    QString title;
    QList<FieldSpec> fields;
};

// Group order is the top-to-bottom order within each layout column; field order within a group
// decides grid placement.
const QList<GroupSpec> &groups()
{
    static const QList<GroupSpec> list = {
        {u"分项名称位置"_s,
         {{u"pise_FxNameRow"_s, u"行："_s, Kind::Row}, {u"pise_FxNameCol"_s, u"列："_s, Kind::Column}}},
        {u"分项评定编号位置"_s,
         {{u"pise_BHRow"_s, u"行："_s, Kind::Row},
          {u"pise_BHCol1"_s, u"列1："_s, Kind::Column},
          {u"pise_BHCol2"_s, u"列2："_s, Kind::Column},
          {u"pise_BHCol3"_s, u"列3："_s, Kind::Column},
          {u"pise_BHCol4"_s, u"列4："_s, Kind::Column},
          {u"pise_BHCol5"_s, u"列5："_s, Kind::Column},
          {u"pise_BHCol6"_s, u"列6："_s, Kind::Column}}},
        {u"检验批数位置"_s,
         {{u"pise_JYPCountRow"_s, u"行："_s, Kind::Row}, {u"pise_JYPCountCol"_s, u"列："_s, Kind::Column}}},
        {u"检验批细项位置"_s,
         {{u"pise_StartRow"_s, u"起始行："_s, Kind::Row},
          {u"pise_EndRow"_s, u"结束行："_s, Kind::Row},
          {u"pise_NameCol"_s, u"检验批部位、区段名称列："_s, Kind::Column},
          {u"pise_JYPNameCol"_s, u"检验批名称列："_s, Kind::Column},
          {u"pise_AmountCol"_s, u"检验批容量列："_s, Kind::Column},
          {u"pise_SGDWResultCol"_s, u"施工单位检查评定结果列："_s, Kind::Column},
          {u"pise_JLDWResultCol"_s, u"监理单位检查评定结果列："_s, Kind::Column}}},
        {u"检验批质量检查记录位置"_s,
         {{u"pise_JYPQualityRow"_s, u"行："_s, Kind::Row},
          {u"pise_SGDWJYPQualityCol"_s, u"施工单位列："_s, Kind::Column},
          {u"pise_JLDWJYPQualityCol"_s, u"监理单位列："_s, Kind::Column}}},
        {u"分项评定结果位置"_s,
         {{u"pise_CheckResultRow"_s, u"行："_s, Kind::Row},
          {u"pise_SGDWCheckResultCol"_s, u"施工单位列："_s, Kind::Column},
          {u"pise_JLDWCheckResultCol"_s, u"监理单位列："_s, Kind::Column}}},
    };
    return list;
}

// Under evaluation method 1 the conclusion fields swap: one column, a row per party.
const QHash<QString, std::pair<QString, Kind>> &sampledConclusion()
{
    // Only these three names change meaning. With any method other than 0, CheckResultRow becomes
    // a column and the two party fields become rows, overriding the Row or Col in their names.
    static const QHash<QString, std::pair<QString, Kind>> fields = {
        {u"pise_CheckResultRow"_s, {u"分项评定结果列："_s, Kind::Column}},
        {u"pise_SGDWCheckResultCol"_s, {u"施工单位检查结论行："_s, Kind::Row}},
        {u"pise_JLDWCheckResultCol"_s, {u"监理单位验收结论行："_s, Kind::Row}},
    };
    return fields;
}

// The layout's values by column name, in the order of SubItemLayout.
QList<std::pair<QString, int *>> values(SubItemLayout &l)
{
    // Each name here must match an edit created from groups(), because showLayout() and
    // typedLayout() fetch the edit by this name.
    return {{u"pise_FxNameRow"_s, &l.subItemNameRow},
            {u"pise_FxNameCol"_s, &l.subItemNameCol},
            {u"pise_BHRow"_s, &l.numberRow},
            {u"pise_BHCol1"_s, &l.numberCols[0]},
            {u"pise_BHCol2"_s, &l.numberCols[1]},
            {u"pise_BHCol3"_s, &l.numberCols[2]},
            {u"pise_BHCol4"_s, &l.numberCols[3]},
            {u"pise_BHCol5"_s, &l.numberCols[4]},
            {u"pise_BHCol6"_s, &l.numberCols[5]},
            {u"pise_JYPCountRow"_s, &l.lotCountRow},
            {u"pise_JYPCountCol"_s, &l.lotCountCol},
            {u"pise_StartRow"_s, &l.startRow},
            {u"pise_EndRow"_s, &l.endRow},
            {u"pise_NameCol"_s, &l.nameCol},
            {u"pise_JYPNameCol"_s, &l.lotNameCol},
            {u"pise_AmountCol"_s, &l.amountCol},
            {u"pise_SGDWResultCol"_s, &l.constructionCol},
            {u"pise_JLDWResultCol"_s, &l.supervisionCol},
            {u"pise_JYPQualityRow"_s, &l.qualityRow},
            {u"pise_SGDWJYPQualityCol"_s, &l.constructionQualityCol},
            {u"pise_JLDWJYPQualityCol"_s, &l.supervisionQualityCol},
            {u"pise_CheckResultRow"_s, &l.checkResultRow},
            {u"pise_SGDWCheckResultCol"_s, &l.constructionCheckCol},
            {u"pise_JLDWCheckResultCol"_s, &l.supervisionCheckCol}};
}

} // namespace

TFxPDSetDlg::TFxPDSetDlg(QWidget *parent, Prompter &prompter) : TBaseDlg(parent), m_prompter(prompter)
{
    setObjectName(u"TFxPDSetDlg"_s);
    setWindowTitle(u"分项评定设置"_s);
    setHeaderTitle(u"分项评定设置"_s);
    // Modeless and kept on top, so the window can stay open next to the sheet while load()
    // retargets it.
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    contentLayout()->addLayout(columns);
    for (const GroupSpec &spec : groups()) {
        // The 检验批细项位置 and 分项评定结果位置 boxes go to the right-hand column; the other four go to the
        // left.
        auto *box = new QGroupBox(spec.title, this);
        auto *grid = new QGridLayout(box);
        // Long labels take a line each; short ones pair up.
        const bool wide = spec.fields.size() > 3;
        for (int i = 0; i < spec.fields.size(); ++i) {
            const FieldSpec &field = spec.fields.at(i);
            auto *label = new QLabel(field.label, box);
            auto *edit = new QLineEdit(box);
            edit->setObjectName(field.column);
            edit->setMaximumWidth(64);
            label->setBuddy(edit);
            // Both maps are keyed by the field's column name; load() relabels through m_labels,
            // and typedLayout() reads label text for warnings.
            m_fields.insert(field.column, edit);
            m_labels.insert(field.column, label);
            // In 检验批细项位置 each field gets its own row at column 0. Every other group, including the
            // seven-field 分项评定编号位置, places three pairs per row: field i=4 goes to row 1, with its
            // label at column 2 and its edit at column 3.
            const int row = wide && spec.title != u"分项评定编号位置"_s ? i : i / 3;
            const int col = wide && spec.title != u"分项评定编号位置"_s ? 0 : (i % 3) * 2;
            grid->addWidget(label, row, col, Qt::AlignRight);
            grid->addWidget(edit, row, col + 1);
        }
        (spec.title == u"检验批细项位置"_s || spec.title == u"分项评定结果位置"_s ? right : left)
            ->addWidget(box);
    }
    left->addStretch(1);
    right->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QList<std::pair<QString, QString>> names = {{u"btnSave"_s, u"保存"_s},
                                                      {u"btnOk"_s, u"确定"_s},
                                                      {u"btnDelete"_s, u"删除"_s},
                                                      {u"btnExit"_s, u"退出"_s}};
    for (const auto &[name, caption] : names) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // autoDefault is off, so none of these buttons acts as the default button when Enter is
        // pressed in an edit.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        if (name == u"btnSave"_s)
            connect(button, &QPushButton::clicked, this, [this] { save(); });
        else if (name == u"btnOk"_s)
            connect(button, &QPushButton::clicked, this, [this] {
                // 确定 closes only when the marking store succeeded; a failed store keeps the window
                // open with its typed values.
                if (confirm())
                    close();
            });
        else if (name == u"btnDelete"_s)
            connect(button, &QPushButton::clicked, this, [this] { remove(); });
        else
            connect(button, &QPushButton::clicked, this, &QWidget::close);
    }
    contentLayout()->addLayout(buttons);
}

TFxPDSetDlg *TFxPDSetDlg::current()
{
    // Null when no window has been made or after it was destroyed.
    return single();
}

TFxPDSetDlg *TFxPDSetDlg::showFor(QWidget *parent, DbConnection &db, const QString &templateId, int method,
                                  Prompter &prompter)
{
    // Parent and prompter are used only on first creation; later calls keep the first window's.
    if (!single())
        single() = new TFxPDSetDlg(parent, prompter);
    TFxPDSetDlg *window = single();
    // Each call reloads the stored layout, replacing any values typed but not saved.
    window->load(db, templateId, method);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void TFxPDSetDlg::load(DbConnection &db, const QString &templateId, int method)
{
    // The connection is kept as a pointer so writable() can check it is still open before each
    // save or delete.
    m_db = &db;
    m_templateId = templateId;
    m_method = method;
    for (const GroupSpec &spec : groups())
        for (const FieldSpec &field : spec.fields) {
            const auto sampled = sampledConclusion().constFind(field.column);
            // Every label is reset on each load, so switching from a nonzero method back to 0
            // restores the default captions.
            m_labels.value(field.column)
                ->setText(method != 0 && sampled != sampledConclusion().cend() ? sampled->first
                                                                               : field.label);
        }
    SubItemLayout layout;
    // A Failed read warns with the connection's last error. Any result other than Found shows an
    // empty layout.
    const SubItemSettings::Read read = SubItemSettings(db).read(layout);
    if (read == SubItemSettings::Read::Failed)
        m_prompter.warn(u"分项评定设置无法读取："_s + db.lastError());
    showLayout(read == SubItemSettings::Read::Found ? layout : SubItemLayout{});
}

void TFxPDSetDlg::showLayout(const SubItemLayout &layout)
{
    SubItemLayout copy = layout;
    for (const auto &[column, value] : values(copy)) {
        QLineEdit *edit = m_fields.value(column);
        const bool isColumn = holdsColumn(column);
        // Zero means unset and shows as an empty edit. Columns are shown through
        // SubItemSettings::columnText, and rows as decimal numbers, so row 12 shows as 12.
        if (*value == 0)
            edit->clear();
        else
            edit->setText(isColumn ? SubItemSettings::columnText(*value) : QString::number(*value));
    }
}

// Builds a fresh layout from every edit, or returns nothing. Row text goes through rowFromText
// unchecked and never stops the read. The first column text that columnFromText rejects ends the
// read with a warning giving its group, current label and trimmed text.
std::optional<SubItemLayout> TFxPDSetDlg::typedLayout()
{
    SubItemLayout layout;
    for (const auto &[column, value] : values(layout)) {
        const QLineEdit *edit = m_fields.value(column);
        const bool isColumn = holdsColumn(column);
        if (!isColumn) {
            *value = SubItemSettings::rowFromText(edit->text());
            continue;
        }
        const std::optional<int> col = SubItemSettings::columnFromText(edit->text());
        if (!col) {
            // The group title is looked up in groups() only to word the warning.
            QString group;
            for (const GroupSpec &spec : groups())
                for (const FieldSpec &field : spec.fields)
                    if (field.column == column)
                        group = spec.title;
            m_prompter.warn(
                u"%1 %2不是列名：%3"_s.arg(group, m_labels.value(column)->text(), edit->text().trimmed()));
            return std::nullopt;
        }
        *value = *col;
    }
    return layout;
}

bool TFxPDSetDlg::holdsColumn(const QString &column) const
{
    // Under a nonzero method the three conclusion fields take their kind from sampledConclusion().
    // Every other field is a column exactly when its name contains Col, so pise_BHCol2 is a column
    // and pise_StartRow a row.
    if (m_method != 0 && sampledConclusion().contains(column))
        return sampledConclusion().value(column).second == Kind::Column;
    return column.contains(u"Col"_s);
}

bool TFxPDSetDlg::writable()
{
    // Having no connection yet, or a closed one, stops the write with a warning.
    if (m_db && m_db->isOpen())
        return true;
    m_prompter.warn(u"工程已关闭，设置无法保存"_s);
    return false;
}

bool TFxPDSetDlg::save()
{
    return store(false);
}

bool TFxPDSetDlg::confirm()
{
    return store(true);
}

// Checks the connection, then parses, then writes, so a parse failure writes nothing. mark chooses
// saveAndMark (确定) over save (保存).
bool TFxPDSetDlg::store(bool mark)
{
    if (!writable())
        return false;
    const std::optional<SubItemLayout> layout = typedLayout();
    if (!layout)
        return false;
    SubItemSettings settings(*m_db);
    const bool stored =
        mark ? settings.saveAndMark(*layout, m_templateId) : settings.save(*layout, m_templateId);
    if (!stored) {
        // The warning text is the error kept by this SubItemSettings instance.
        m_prompter.warn(settings.lastError());
        return false;
    }
    m_prompter.inform(u"保存成功"_s);
    return true;
}

bool TFxPDSetDlg::remove()
{
    if (!writable())
        return false;
    SubItemSettings settings(*m_db);
    // remove() is given no template id. On failure the edits keep their values.
    if (!settings.remove()) {
        m_prompter.warn(u"删除失败："_s + settings.lastError());
        return false;
    }
    // The edits are cleared only after a successful delete.
    showLayout(SubItemLayout{});
    return true;
}

} // namespace tessel

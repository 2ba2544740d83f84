/*
 * Settings dialog with fourteen cell-position edits that mirror StatisticsFields one-to-one by
 * index. The constructor first creates every edit through addField() in Names order, then places
 * them by name into three group boxes. fields() and setFields() therefore depend on the m_fields
 * order, not on the on-screen layout. The evaluation method given at construction picks the
 * name-column caption, shows or hides the sub-division column edit, and decides whether that
 * column is kept when saving. Stored values for the method are loaded at the end of construction,
 * and store() and removeSettings() go through StatisticsSettings and report through the Prompter.
 */
#include "gui/evaluation/TFbStatisticsDlg.h"

#include "core/shell/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

namespace {

// Field object names in the order of StatisticsFields.
const QStringList Names = {QStringLiteral("edtNameRow"),
                           QStringLiteral("edtNameCol"),
                           QStringLiteral("edtBHRow"),
                           QStringLiteral("edtBhCol1"),
                           QStringLiteral("edtBhCol2"),
                           QStringLiteral("edtBhCol3"),
                           QStringLiteral("edtBhCol4"),
                           QStringLiteral("edtStartRow"),
                           QStringLiteral("edtEndRow"),
                           QStringLiteral("edtSubCheckNameCol"),
                           QStringLiteral("edtSubCheckCountCol"),
                           QStringLiteral("edtSubSGDWCol"),
                           QStringLiteral("edtSubJLDWCol"),
                           QStringLiteral("edtSubFBCol")};

// Returns pointers into f in the same order as Names, so index i here and in m_fields refer to the
// same setting; for example, index 3 is numberCol1, shown in edtBhCol1. Reordering one list
// without the other would pair edits with the wrong members.
QList<QString *> members(StatisticsFields &f)
{
    return {&f.nameRow,           &f.nameCol,          &f.numberRow,
            &f.numberCol1,        &f.numberCol2,       &f.numberCol3,
            &f.numberCol4,        &f.startRow,         &f.endRow,
            &f.nameColumn,        &f.countColumn,      &f.constructionColumn,
            &f.supervisionColumn, &f.subDivisionColumn};
}

} // namespace

TFbStatisticsDlg::TFbStatisticsDlg(DbConnection &db, const QString &templateId, int evaluationMethod,
                                   Prompter &prompter, QWidget *parent)
    : TSettingsDlg(parent), m_db(db), m_templateId(templateId), m_method(evaluationMethod),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("TFbStatisticsDlg"));
    setWindowTitle(QStringLiteral("分部（子分部）统计设置"));
    setHeaderTitle(QStringLiteral("分部（子分部）统计设置"));
    // Every edit must exist before the layout code below, which fetches each one by name through
    // field().
    for (const QString &name : Names)
        addField(name);

    auto label = [this](const QString &text) { return new QLabel(text, this); };
    auto *title = new QGroupBox(QStringLiteral("分部（子分部）工程名称位置"), this);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->addWidget(label(QStringLiteral("行：")));
    titleRow->addWidget(field(Names[0]));
    titleRow->addWidget(label(QStringLiteral("列：")));
    titleRow->addWidget(field(Names[1]));
    titleRow->addStretch(1);
    contentLayout()->addWidget(title);

    auto *number = new QGroupBox(QStringLiteral("分部（子分部）工程验收编号位置"), this);
    auto *numberRow = new QHBoxLayout(number);
    numberRow->addWidget(label(QStringLiteral("行：")));
    numberRow->addWidget(field(Names[2]));
    // Names[3] to Names[6] are the four number columns, captioned 列1 to 列4.
    for (int i = 1; i <= 4; ++i) {
        numberRow->addWidget(label(QStringLiteral("列%1：").arg(i)));
        numberRow->addWidget(field(Names[2 + i]));
    }
    contentLayout()->addWidget(number);

    auto *list = new QGroupBox(QStringLiteral("子分部（分项）检查信息位置"), this);
    auto *grid = new QGridLayout(list);
    grid->addWidget(label(QStringLiteral("起始行：")), 0, 0);
    grid->addWidget(field(Names[7]), 0, 1);
    grid->addWidget(label(QStringLiteral("结束行：")), 0, 2);
    grid->addWidget(field(Names[8]), 0, 3);
    // The caption is kept in m_nameLabel so it can be read back through nameColumnLabel(); method
    // 1 gets the division wording.
    m_nameLabel =
        label(m_method == 1 ? QStringLiteral("分部工程名称列：") : QStringLiteral("子分部（分项）名称列："));
    grid->addWidget(m_nameLabel, 1, 0);
    grid->addWidget(field(Names[9]), 1, 1);
    grid->addWidget(label(QStringLiteral("分项数（检验批数）列：")), 1, 2);
    grid->addWidget(field(Names[10]), 1, 3);
    grid->addWidget(label(QStringLiteral("施工单位检查评定列：")), 2, 0);
    grid->addWidget(field(Names[11]), 2, 1);
    grid->addWidget(label(QStringLiteral("监理单位验收意见列：")), 2, 2);
    grid->addWidget(field(Names[12]), 2, 3);
    m_subLabel = label(QStringLiteral("子分部名称列："));
    grid->addWidget(m_subLabel, 3, 0);
    grid->addWidget(field(Names[13]), 3, 1);
    // Edit 13 is created and filled under every method but is shown only under method 1; fields()
    // discards its text otherwise.
    m_subLabel->setVisible(m_method == 1);
    field(Names[13])->setVisible(m_method == 1);
    contentLayout()->addWidget(list);

    addSettingsButtons();

    StatisticsFields stored;
    // The read is given the method but not the template id; only a Found status fills the edits.
    if (StatisticsSettings(m_db).read(stored, m_method) == StatisticsSettings::Status::Found)
        setFields(stored);
}

// The edit is parented to the dialog and appended to m_fields, so its index is its creation order.
QLineEdit *TFbStatisticsDlg::addField(const QString &objectName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMaximumWidth(60);
    m_fields << edit;
    return edit;
}

// Linear search by object name; returns nullptr when no edit matches.
QLineEdit *TFbStatisticsDlg::field(const QString &objectName) const
{
    for (QLineEdit *edit : m_fields)
        if (edit->objectName() == objectName)
            return edit;
    return nullptr;
}

StatisticsFields TFbStatisticsDlg::fields() const
{
    StatisticsFields result;
    // members() points into result, so writing through targets fills result directly, index for
    // index with m_fields.
    const QList<QString *> targets = members(result);
    for (int i = 0; i < targets.size(); ++i)
        *targets[i] = m_fields.at(i)->text();
    // Outside method 1 the hidden sub-division edit can still hold loaded text. Clearing it here
    // keeps that text out of the saved record.
    if (m_method != 1)
        result.subDivisionColumn.clear();
    return result;
}

void TFbStatisticsDlg::setFields(const StatisticsFields &fields)
{
    // members() needs a non-const reference, so a local copy supplies the pointers and the
    // caller's struct is left untouched.
    StatisticsFields copy = fields;
    const QList<QString *> values = members(copy);
    for (int i = 0; i < values.size(); ++i)
        m_fields.at(i)->setText(*values[i]);
}

bool TFbStatisticsDlg::store()
{
    QString error;
    // The template id and method go with the fields. On failure the error text filled by save() is
    // shown and false is returned.
    if (!StatisticsSettings(m_db).save(fields(), m_templateId, m_method, &error)) {
        m_prompter.error(error);
        return false;
    }
    m_prompter.inform(QStringLiteral("保存成功."));
    return true;
}

void TFbStatisticsDlg::removeSettings()
{
    // Only an explicit Yes goes on; any other answer leaves both the stored settings and the edits
    // unchanged.
    if (m_prompter.ask(QStringLiteral("您确定要删除当前记录吗？"), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return;
    QString error;
    // remove() is given no template or method, only the error out-parameter. On failure the edits
    // keep their text.
    if (!StatisticsSettings(m_db).remove(&error)) {
        m_prompter.error(error);
        return;
    }
    // The edits are reset from a default StatisticsFields, and only after the delete succeeded.
    setFields({});
}

} // namespace tessel

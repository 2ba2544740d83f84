/*
 * Settings dialog with six line edits, a row and a column for each of three positions, which map
 * one-to-one onto ReportFormFields by list index. The constructor builds the grid and adds the
 * shared TSettingsDlg buttons. It then loads any stored record for the template into the edits.
 * store() and removeSettings() are the TSettingsDlg overrides: each works through a fresh
 * ReportFormSettings on the shared connection and reports the outcome through the Prompter.
 * fields() and setFields() rely on the order of m_fields, which is filled caption by caption with
 * the row edit before the column edit.
 */
#include "gui/evaluation/TBybSetDlg.h"

#include "core/shell/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessel {

namespace {

// Object names in creation order: index 2*i+part, where i is the caption row and part 0 is the row
// edit and 1 the column edit. For example, i=1 and part=1 gives index 3, edtHeaderCol.
const QStringList Names = {QStringLiteral("edtTitleRow"),  QStringLiteral("edtTitleCol"),
                           QStringLiteral("edtHeaderRow"), QStringLiteral("edtHeaderCol"),
                           QStringLiteral("edtDataRow"),   QStringLiteral("edtDataCol")};

} // namespace

TBybSetDlg::TBybSetDlg(DbConnection &db, const QString &templateId, int sheet, Prompter &prompter,
                       QWidget *parent)
    : TSettingsDlg(parent), m_db(db), m_templateId(templateId), m_sheet(sheet), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TBybSetDlg"));
    setWindowTitle(QStringLiteral("报验表设置"));
    setHeaderTitle(QStringLiteral("报验表设置"));
    auto *grid = new QGridLayout;
    const QStringList captions = {QStringLiteral("工程名称位置"), QStringLiteral("报验表名称位置"),
                                  QStringLiteral("工程验收记录位置")};
    // Each caption takes one grid row: its label in column 0, then the 行 label and edit in columns
    // 1 and 2, and the 列 label and edit in columns 3 and 4 (1+2*part and 2+2*part).
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(captions.at(i), this), i, 0);
        for (int part = 0; part < 2; ++part) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(Names.at(2 * i + part));
            edit->setMaximumWidth(60);
            // Appending here fixes the m_fields order that fields() and setFields() index into:
            // titleRow, titleCol, headerRow, headerCol, dataRow, dataCol.
            m_fields << edit;
            grid->addWidget(new QLabel(part == 0 ? QStringLiteral("行：") : QStringLiteral("列："), this), i,
                            1 + 2 * part);
            grid->addWidget(edit, i, 2 + 2 * part);
        }
    }
    contentLayout()->addLayout(grid);

    addSettingsButtons();

    ReportFormFields stored;
    // Only a Found status fills the edits; any other status leaves them as created.
    if (ReportFormSettings(m_db).read(m_templateId, stored) == ReportFormSettings::Status::Found)
        setFields(stored);
}

// Linear search by object name; returns nullptr when no edit carries that name.
QLineEdit *TBybSetDlg::field(const QString &objectName) const
{
    for (QLineEdit *edit : m_fields)
        if (edit->objectName() == objectName)
            return edit;
    return nullptr;
}

ReportFormFields TBybSetDlg::fields() const
{
    // The texts are passed by position in m_fields order, the same order in which setFields()
    // reads titleRow through dataCol.
    return {m_fields.at(0)->text(), m_fields.at(1)->text(), m_fields.at(2)->text(),
            m_fields.at(3)->text(), m_fields.at(4)->text(), m_fields.at(5)->text()};
}

void TBybSetDlg::setFields(const ReportFormFields &fields)
{
    const QStringList values = {fields.titleRow,  fields.titleCol, fields.headerRow,
                                fields.headerCol, fields.dataRow,  fields.dataCol};
    for (int i = 0; i < values.size(); ++i)
        m_fields.at(i)->setText(values.at(i));
}

bool TBybSetDlg::store()
{
    QString error;
    // The record carries the sheet given at construction. On failure, save() fills the error text,
    // which is shown, and false tells the TSettingsDlg caller that nothing was stored.
    if (!ReportFormSettings(m_db).save(m_templateId, m_sheet, fields(), &error)) {
        m_prompter.error(error);
        return false;
    }
    m_prompter.inform(QStringLiteral("保存成功。"));
    return true;
}

void TBybSetDlg::removeSettings()
{
    QString error;
    if (!ReportFormSettings(m_db).remove(m_templateId, &error)) {
        m_prompter.error(error);
        return;
    }
    // The edits are cleared only after the delete succeeded, so a failed remove leaves the typed
    // values in place.
    setFields({});
    m_prompter.inform(ReportFormSettings::Deleted);
}

} // namespace tessel

/*
 * Lets the user choose a template type from TemplateTypes' names and an evaluation method by radio
 * button. Confirming writes both through TemplateSettings into the given database connection and
 * accepts only when the write succeeds, so edit returns true only when a change was stored; Exit
 * rejects without writing.
 */
#include "gui/store/TEdtTemplateDlg.h"

#include "core/store/TemplateSettings.h"
#include "core/store/TemplateTypes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessel {

TEdtTemplateDlg::TEdtTemplateDlg(DbConnection &db, int currentType, int currentMethod, QWidget *parent)
    : TBaseDlg(parent), m_db(db)
{
    setObjectName(QStringLiteral("TEdtTemplateDlg"));
    setWindowTitle(QStringLiteral("模板编辑"));
    setHeaderTitle(QStringLiteral("模板编辑"));
    resize(360, 540);

    contentLayout()->addWidget(new QLabel(QStringLiteral("模板类型："), this));
    m_types = new QListWidget(this);
    m_types->addItems(TemplateTypes::names());
    // An out-of-range current type, such as -1 or TemplateTypes::Count, falls back to the first
    // row.
    m_types->setCurrentRow(currentType >= 0 && currentType < TemplateTypes::Count ? currentType : 0);
    contentLayout()->addWidget(m_types, 1);

    // Any current method other than StudyData checks sampling check, so an unknown value shows as
    // sampling check and is written back as SamplingCheck if confirmed.
    auto *methods = new QGroupBox(QStringLiteral("评定方法："), this);
    auto *methodRow = new QHBoxLayout(methods);
    m_studyData = new QRadioButton(QStringLiteral("学习数据"), methods);
    m_samplingCheck = new QRadioButton(QStringLiteral("抽样检查"), methods);
    methodRow->addWidget(m_studyData);
    methodRow->addWidget(m_samplingCheck);
    (currentMethod != TemplateSettings::StudyData ? m_samplingCheck : m_studyData)->setChecked(true);
    contentLayout()->addWidget(methods);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = new QPushButton(QStringLiteral("确定"), this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_exit);
    contentLayout()->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &TEdtTemplateDlg::confirm);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool TEdtTemplateDlg::edit(DbConnection &db, int currentType, int currentMethod, QWidget *parent)
{
    TEdtTemplateDlg dialog(db, currentType, currentMethod, parent);
    return dialog.exec() == QDialog::Accepted;
}

int TEdtTemplateDlg::chosenType() const
{
    // This is the row index in TemplateTypes' names, which is the value written as the type.
    return m_types->currentRow();
}

int TEdtTemplateDlg::chosenMethod() const
{
    // Exactly one radio button is checked from construction onwards, so the result is always one
    // of the two methods.
    return m_samplingCheck->isChecked() ? TemplateSettings::SamplingCheck : TemplateSettings::StudyData;
}

void TEdtTemplateDlg::confirm()
{
    // A failed write leaves the dialog open with the user's choices intact; no message is shown
    // here.
    if (TemplateSettings::write(m_db, chosenType(), chosenMethod()))
        accept();
}

} // namespace tessel

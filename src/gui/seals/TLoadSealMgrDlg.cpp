/*
 * Lets the user pick a registered seal and unlock it with a password. The records are loaded from
 * the program directory, and the combo lists their names in the same order. The combo's index
 * therefore selects the record that SealStamp::unlock checks against the typed password. On
 * success the unlocked picture path is kept and the dialog accepts; choose() wraps this into one
 * modal call.
 */
#include "gui/seals/TLoadSealMgrDlg.h"

#include "core/seals/SealRegister.h"
#include "core/seals/SealStamp.h"
#include "core/shell/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

TLoadSealMgrDlg::TLoadSealMgrDlg(const QString &programDir, Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_programDir(programDir), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TLoadSealMgrDlg"));
    setWindowTitle(QStringLiteral("电子签名"));
    setHeaderTitle(QStringLiteral("电子签名"));
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("cxcmbName"));
    m_names->setEditable(false);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPasswd"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("印章名称"), m_names);
    form->addRow(QStringLiteral("密    码"), m_password);
    contentLayout()->addLayout(form);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    contentLayout()->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TLoadSealMgrDlg::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    QString error;
    // Only a malformed register is reported; any records it did yield are still listed below.
    if (SealRegister(programDir).load(&m_records, &error) == SealRegister::State::Malformed)
        m_prompter.warn(error);
    for (const SealRecord &record : std::as_const(m_records))
        m_names->addItem(record.name);
    // With no records the index is -1, and that value is what confirm() passes to unlock.
    m_names->setCurrentIndex(m_records.isEmpty() ? -1 : 0);
    m_password->setFocus();
    resize(360, 200);
}

void TLoadSealMgrDlg::confirm()
{
    const SealStamp::Choice choice =
        SealStamp::unlock(m_programDir, m_records, m_names->currentIndex(), m_password->text());
    if (!choice.ok) {
        m_prompter.warn(choice.message);
        // Focus goes to whichever field needs fixing: the combo when no seal is chosen, otherwise
        // the whole password, selected so that retyping replaces it.
        if (m_names->currentIndex() < 0)
            m_names->setFocus();
        else
            m_password->selectAll();
        return;
    }
    m_picture = choice.picture;
    accept();
}

QString TLoadSealMgrDlg::choose(const QString &programDir, Prompter &prompter, QWidget *parent)
{
    TLoadSealMgrDlg dialog(programDir, prompter, parent);
    // An empty path means the dialog was cancelled.
    return dialog.exec() == QDialog::Accepted ? dialog.picture() : QString();
}

} // namespace tessel

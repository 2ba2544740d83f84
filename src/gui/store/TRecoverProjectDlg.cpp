/*
 * Shows one recovery candidate as four selectable text lines and two buttons, and records which
 * button closed the dialog. Each button stores its Choice before calling accept(), so choice() is
 * read after exec() returns.
 */
#include "gui/store/TRecoverProjectDlg.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

namespace {

QString timeText(const QDateTime &time)
{
    // An invalid time stands for a missing file, so the line reads 文件不存在 instead of an empty date.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                          : QStringLiteral("文件不存在");
}

} // namespace

TRecoverProjectDlg::TRecoverProjectDlg(const WorkingCopyRecovery::Candidate &candidate, QWidget *parent)
    : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("TRecoverProjectDlg"));
    setWindowTitle(QStringLiteral("上次未正常关闭的工程"));
    setHeaderTitle(QStringLiteral("上次未正常关闭的工程"));
    const QStringList texts = {
        QStringLiteral("工程名称：") + candidate.projectName(),
        QStringLiteral("工程文件：") + QDir::toNativeSeparators(candidate.projectPath),
        QStringLiteral("未保存的修改：") + timeText(candidate.workingCopyTime),
        QStringLiteral("工程文件保存于：") + timeText(candidate.projectTime),
    };
    for (const QString &text : texts) {
        auto *label = new QLabel(text, this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        contentLayout()->addWidget(label);
        // The labels are kept in display order, so lines() returns the name, file, working-copy
        // time and project time in that order.
        m_lines << label;
    }
    contentLayout()->addSpacing(8);
    contentLayout()->addWidget(new QLabel(
        QStringLiteral("恢复：打开未保存的修改，保存后写入工程文件；放弃：删除未保存的修改。"), this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_recover = new QPushButton(QStringLiteral("恢复"), this);
    m_recover->setObjectName(QStringLiteral("btnRecover"));
    m_recover->setDefault(true);
    m_discard = new QPushButton(QStringLiteral("放弃"), this);
    m_discard->setObjectName(QStringLiteral("btnDiscard"));
    buttons->addWidget(m_recover);
    buttons->addWidget(m_discard);
    contentLayout()->addLayout(buttons);
    connect(m_recover, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Recover;
        accept();
    });
    connect(m_discard, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Discard;
        accept();
    });
    setMinimumWidth(460);
}

QStringList TRecoverProjectDlg::lines() const
{
    QStringList texts;
    for (const QLabel *label : m_lines)
        texts << label->text();
    return texts;
}

TRecoverProjectDlg::Choice TRecoverProjectDlg::ask(const WorkingCopyRecovery::Candidate &candidate,
                                                   QWidget *parent)
{
    TRecoverProjectDlg dialog(candidate, parent);
    // The exec() result is not used, because both buttons accept; only m_choice tells Recover from
    // Discard. A window closed any other way keeps the default Later.
    dialog.exec();
    return dialog.choice();
}

} // namespace tessel

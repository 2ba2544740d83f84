/*
 * Shows a SignaturePad with "清除", "确定" and "取消". "清除" wipes the pad directly, and the other two
 * close the dialog. getSignature() runs the dialog modally and returns the pad's cropped picture
 * only when it was accepted.
 */
#include "gui/seals/SignaturePadDlg.h"

#include "gui/seals/SignaturePad.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

SignaturePadDlg::SignaturePadDlg(QWidget *parent) : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("SignaturePadDlg"));
    setWindowTitle(QStringLiteral("手写板"));
    setHeaderTitle(QStringLiteral("请在下面的区域内签名"));
    m_pad = new SignaturePad(this);
    contentLayout()->addWidget(m_pad, 1);

    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(QStringLiteral("清除"), this);
    clear->setObjectName(QStringLiteral("btnClear"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, "确定" is triggered by Enter.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    contentLayout()->addLayout(buttons);
    connect(clear, &QPushButton::clicked, m_pad, &SignaturePad::clear);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QImage SignaturePadDlg::signature() const
{
    return m_pad->signature();
}

QImage SignaturePadDlg::getSignature(QWidget *parent)
{
    SignaturePadDlg dialog(parent);
    // The pad returns a null picture when it is blank, so an accepted dialog with nothing drawn
    // also yields a null result.
    return dialog.exec() == QDialog::Accepted ? dialog.signature() : QImage();
}

} // namespace tessel

#pragma once

#include "gui/shell/TBaseDlg.h"

#include <QImage>

namespace tessel {

class SignaturePad;

/** The handwriting pad: sign, "清除" to start again, "确定" to take the signature. */
class SignaturePadDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit SignaturePadDlg(QWidget *parent = nullptr);

    SignaturePad *pad() const { return m_pad; }
    QImage signature() const;

    // The signature drawn, or a null picture when the user cancelled or drew nothing.
    static QImage getSignature(QWidget *parent);

private:
    SignaturePad *m_pad = nullptr;
};

} // namespace tessel

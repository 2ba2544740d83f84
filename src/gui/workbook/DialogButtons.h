#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QBoxLayout;

namespace tessel {

/** The confirm and cancel buttons every input dialog ends with, captioned as the dialog says. */
class DialogButtons
{
public:
    static QDialogButtonBox *add(QDialog *dialog, QBoxLayout *layout, const QString &confirm = QStringLiteral("确定"),
                                 const QString &cancel = QStringLiteral("取消"));
};

} // namespace tessel

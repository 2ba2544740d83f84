/*
 * Appends a confirm button and a cancel button to a dialog's layout and connects them to the
 * dialog's accept and reject slots.
 */
#include "gui/workbook/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace tessel {

QDialogButtonBox *DialogButtons::add(QDialog *dialog, QBoxLayout *layout, const QString &confirm, const QString &cancel)
{
    auto *box = new QDialogButtonBox(dialog);
    // Making confirm the default button means Enter in the dialog accepts it.
    box->addButton(confirm, QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
    return box;
}

} // namespace tessel

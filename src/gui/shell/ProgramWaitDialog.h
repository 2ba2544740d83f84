#pragma once

#include <QDialog>
#include <QStringList>

class QProcess;

namespace tessel {

/**
 * Waits for an outside program (a paint program, a drawing editor or converter): a small modal
 * window "正在等待……结束" that closes by itself when the program ends. While it is open the
 * windows of the program take no input, so nothing changes under the caller's feet; the user
 * may stop waiting ("不再等待"), which leaves the program running on its own.
 */
class ProgramWaitDialog : public QDialog
{
    Q_OBJECT
public:
    // Starts the program and waits; false when it could not be started or the user stopped
    // waiting.
    static bool run(const QString &program, const QStringList &arguments, QWidget *parent);

private:
    ProgramWaitDialog(QProcess *process, const QString &program, QWidget *parent);
};

} // namespace tessel

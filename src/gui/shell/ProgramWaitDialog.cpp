/*
 * Runs an outside program through a QProcess created and owned by run(), and blocks in a modal
 * dialog until the process finishes or the user presses the stop button. The process's finished
 * signal accepts the dialog and the button rejects it. When waiting stops early, the process is
 * left running and deletes itself once it ends.
 */
#include "gui/shell/ProgramWaitDialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessel {

ProgramWaitDialog::ProgramWaitDialog(QProcess *process, const QString &program, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgramWaitDialog"));
    setWindowTitle(QStringLiteral("信息提示"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->addWidget(
        new QLabel(QStringLiteral("正在等待 %1 结束……").arg(QFileInfo(program).fileName()), this));
    auto *stop = new QPushButton(QStringLiteral("不再等待"), this);
    stop->setObjectName(QStringLiteral("StopWaiting"));
    column->addWidget(stop, 0, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);
    connect(process, &QProcess::finished, this, &QDialog::accept);
}

bool ProgramWaitDialog::run(const QString &program, const QStringList &arguments, QWidget *parent)
{
    // Has no parent, so it can outlive both the dialog and this call if the user stops waiting.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->start();
    // waitForStarted uses its default timeout; a program that fails to start is deleted and
    // reported as false.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    bool finished = false;
    {
        ProgramWaitDialog dialog(process, program, parent);
        // A process that has already ended counts as finished and the dialog is never shown;
        // otherwise only an accepted dialog counts as finished.
        finished = process->state() == QProcess::NotRunning || dialog.exec() == QDialog::Accepted;
    }
    // Checked again after the dialog is gone: a program that ended just as the user stopped
    // waiting is deleted here, and run returns false for it.
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return finished;
    }
    // The user stopped waiting: the program runs on and its object goes when it ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return false;
}

} // namespace tessel

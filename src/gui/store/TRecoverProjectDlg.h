#pragma once

#include "core/store/WorkingCopyRecovery.h"
#include "gui/shell/TBaseDlg.h"

class QLabel;
class QPushButton;

namespace tessel {

/**
 * The start-up question about one project that was not closed properly ("上次未正常关闭的工程"):
 * its name and file, the time of its working copy and of the project file. 恢复 opens the
 * working copy, 放弃 deletes it; closing the window decides nothing (the copy is offered again
 * at the next start). WorkingCopyRecovery does the work.
 */
class TRecoverProjectDlg : public TBaseDlg
{
    Q_OBJECT
public:
    enum class Choice { Recover, Discard, Later };

    explicit TRecoverProjectDlg(const WorkingCopyRecovery::Candidate &candidate, QWidget *parent = nullptr);

    Choice choice() const { return m_choice; }
    QPushButton *recoverButton() const { return m_recover; }
    QPushButton *discardButton() const { return m_discard; }
    // The texts shown, for tests: name, file, working copy time, project time.
    QStringList lines() const;

    static Choice ask(const WorkingCopyRecovery::Candidate &candidate, QWidget *parent = nullptr);

private:
    QList<QLabel *> m_lines;
    QPushButton *m_recover = nullptr;
    QPushButton *m_discard = nullptr;
    Choice m_choice = Choice::Later;
};

} // namespace tessel

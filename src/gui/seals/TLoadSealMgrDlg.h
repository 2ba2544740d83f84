#pragma once

#include "core/seals/SealRecord.h"
#include "gui/shell/TBaseDlg.h"

#include <QList>

class QComboBox;
class QLineEdit;

namespace tessel {

class Prompter;

/** "电子签名": choose a seal by name and unlock it with its password. */
class TLoadSealMgrDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TLoadSealMgrDlg(const QString &programDir, Prompter &prompter, QWidget *parent = nullptr);

    // The chosen seal's ".imgz" path once accepted.
    const QString &picture() const { return m_picture; }
    void confirm();

    // The chosen seal's picture path, or an empty text when cancelled.
    static QString choose(const QString &programDir, Prompter &prompter, QWidget *parent);

private:
    QString m_programDir;
    Prompter &m_prompter;
    QList<SealRecord> m_records;
    QString m_picture;
    QComboBox *m_names = nullptr;
    QLineEdit *m_password = nullptr;
};

} // namespace tessel

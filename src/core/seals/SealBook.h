#pragma once

#include "core/seals/SealRecord.h"
#include "core/seals/SealRegister.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tessel {

class Prompter;

/**
 * One editing session of the seal manager over the register of a program directory. Rows are
 * added, changed and removed in memory; commit() writes the register and only then deletes the
 * pictures no remaining row uses, so a session closed without commit leaves the register and
 * its pictures as they were (pictures made during the session stay, as the user made them).
 *
 * Passwords are never handed out: a change says whether to keep, replace or clear the stored
 * one (PasswordEdit), and whatever is stored is hashed when the register is written.
 */
class SealBook
{
public:
    struct Fields
    {
        QString name;
        QString corpName;
        QString position;
        QString remark;
    };

    struct PasswordEdit
    {
        enum Mode { Keep, Replace, Clear };
        Mode mode = Keep;
        QString typed; // for Replace; an empty text there also means no password
    };

    explicit SealBook(const QString &programDir);

    // Creates the seal folder and reads the register; a malformed one leaves the list empty and
    // is kept until commit() has the user's consent. False (with loadMessage()) when the folder
    // cannot be made or the register is malformed.
    bool open();
    SealRegister::State loadState() const { return m_state; }
    const QString &loadMessage() const { return m_loadMessage; }

    const SealRegister &seals() const { return m_register; }
    const QList<SealRecord> &records() const { return m_records; }
    bool hasPassword(int row) const;

    // Each returns an empty text on success, or the message to show (the book is unchanged).
    // The name is trimmed and must pass SealName::check().
    QString add(const Fields &fields, const QString &password);
    // A changed name carries the picture over: the new name gets a copy of the old picture
    // unless it has one already; the old picture goes at commit when no row still bears its name.
    QString modify(int row, const Fields &fields, const PasswordEdit &password);
    QString remove(int row);

    // Writes the register (asking first when it replaces a malformed one), then deletes the
    // pictures of removed names. False when the user declined or the writing failed (told
    // through the prompter); the session then stays open with its rows.
    bool commit(Prompter &prompter);

    // The creation time text of a row changed now.
    static QString timestamp();

private:
    QString checkedName(const Fields &fields) const;
    bool nameInUse(const QString &name) const;

    SealRegister m_register;
    QList<SealRecord> m_records;
    QSet<QString> m_orphans; // names whose pictures may go at commit
    SealRegister::State m_state = SealRegister::State::Missing;
    QString m_loadMessage;
};

} // namespace tessel

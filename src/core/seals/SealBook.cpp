/*
 * Keeps the session's rows in m_records and, in m_orphans, the names whose pictures may be
 * deleted. open fills the rows from SealRegister; add, modify and remove change only memory.
 * commit writes the register and then deletes the pictures of orphan names that no row still
 * bears. m_state remembers a malformed register, so commit asks and makes a backup before
 * overwriting it.
 */
#include "core/seals/SealBook.h"

#include "core/seals/SealName.h"
#include "core/seals/SealPassword.h"
#include "core/shell/Prompter.h"
#include "core/shell/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace tessel {

SealBook::SealBook(const QString &programDir) : m_register(programDir) {}

bool SealBook::open()
{
    // A reopen drops the previous session's rows, orphans and message.
    m_records.clear();
    m_orphans.clear();
    m_loadMessage.clear();
    // When the folder cannot be made, the list stays empty and m_state keeps its previous value.
    if (!m_register.ensureFolder(&m_loadMessage))
        return false;
    m_state = m_register.load(&m_records, &m_loadMessage);
    // Every load state except Malformed counts as success; a missing register gives an empty list.
    return m_state != SealRegister::State::Malformed;
}

bool SealBook::hasPassword(int row) const
{
    return row >= 0 && row < m_records.size() && !m_records.at(row).passwd.isEmpty();
}

QString SealBook::timestamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The date is in the system locale's short format, and the time is 24-hour with no leading
    // zero on the hour, as in "9:05:07".
    return QLocale::system().toString(now.date(), QLocale::ShortFormat) + u' ' +
           now.time().toString(u"H:mm:ss"_s);
}

QString SealBook::checkedName(const Fields &fields) const
{
    return SealName::check(fields.name.trimmed());
}

bool SealBook::nameInUse(const QString &name) const
{
    for (const SealRecord &record : m_records)
        if (record.name == name)
            return true;
    return false;
}

QString SealBook::add(const Fields &fields, const QString &password)
{
    if (const QString problem = checkedName(fields); !problem.isEmpty())
        return problem;
    // The name is stored trimmed, the other fields as typed, and the password only in the form
    // SealPassword::hash gives.
    m_records.append({fields.name.trimmed(), fields.corpName, fields.position, timestamp(), fields.remark,
                      SealPassword::hash(password)});
    return {};
}

QString SealBook::modify(int row, const Fields &fields, const PasswordEdit &password)
{
    if (row < 0 || row >= m_records.size())
        return u"请先选择要修改的印章"_s;
    if (const QString problem = checkedName(fields); !problem.isEmpty())
        return problem;
    SealRecord &record = m_records[row];
    const QString oldName = record.name;
    const QString newName = fields.name.trimmed();
    // Pictures are only touched when the old name is itself a valid file name, so no path is ever
    // built from a bad name loaded from the register.
    if (newName != oldName && SealName::check(oldName).isEmpty()) {
        // A failing copy returns its error before any field of the row has changed.
        if (!m_register.hasPicture(newName) && m_register.hasPicture(oldName)) {
            QString error;
            if (!m_register.copyPicture(oldName, newName, &error))
                return error;
        }
        // The old name is only marked here; its pictures go at commit, and only if no row bears
        // that name by then.
        m_orphans.insert(oldName);
    }
    record.name = newName;
    record.corpName = fields.corpName;
    record.position = fields.position;
    record.remark = fields.remark;
    // Every modification refreshes the creation time, even when no field changed.
    record.createTime = timestamp();
    // Keep leaves the stored value as it is.
    if (password.mode == PasswordEdit::Replace)
        record.passwd = SealPassword::hash(password.typed);
    else if (password.mode == PasswordEdit::Clear)
        record.passwd.clear();
    return {};
}

QString SealBook::remove(int row)
{
    if (row < 0 || row >= m_records.size())
        return u"请先选择要删除的印章"_s;
    // Another row with the same name keeps its picture, because commit skips names still in use.
    m_orphans.insert(m_records.takeAt(row).name);
    return {};
}

bool SealBook::commit(Prompter &prompter)
{
    if (m_state == SealRegister::State::Malformed) {
        // Only an explicit Yes goes on. The backup name shown is the register's file name plus
        // ".bak".
        if (prompter.ask(u"印章登记文件已损坏，无法读取。\n是否用当前列表替换它？（原文件将另存为 %1）"_s.arg(
                             QFileInfo(m_register.registerPath()).fileName() + u".bak"_s),
                         Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return false;
        QString error;
        // The malformed file is copied aside first; when that fails, nothing is written.
        if (!SafeFile::copy(m_register.registerPath(), m_register.registerPath() + u".bak"_s, &error)) {
            prompter.error(error);
            return false;
        }
    }
    // Legacy plain passwords are hashed here once, so the rows match what goes to disk.
    for (SealRecord &record : m_records)
        record.passwd = SealPassword::upgraded(record.passwd);
    QString error;
    if (!m_register.save(m_records, &error)) {
        prompter.error(error);
        return false;
    }
    // Once saved, the register is no longer malformed, so a later commit does not ask again.
    m_state = SealRegister::State::Loaded;
    QStringList failures;
    for (const QString &name : std::as_const(m_orphans)) {
        // Names still on a row, or names that fail the check, are never passed to removePictures.
        if (nameInUse(name) || !SealName::check(name).isEmpty())
            continue;
        if (!m_register.removePictures(name, &error))
            failures << error;
    }
    // The orphans are cleared even after failures, so those pictures are not tried again.
    m_orphans.clear();
    // All deletion failures are reported together as one warning; commit still returns true
    // because the register is written.
    if (!failures.isEmpty())
        prompter.warn(failures.join(u'\n'));
    return true;
}

} // namespace tessel

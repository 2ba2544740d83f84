#pragma once

#include "core/shell/Prompter.h"

#include <QList>
#include <QStringList>

namespace tessel::test {

/** A Prompter that answers from a script and records everything it was told or asked. */
class ScriptedPrompter : public Prompter
{
public:
    explicit ScriptedPrompter(QList<Answer> answers = {}, QStringList saveFiles = {})
        : m_answers(std::move(answers)), m_saveFiles(std::move(saveFiles))
    {
    }

    void inform(const QString &text) override { m_informed << text; }
    void warn(const QString &text) override { m_warned << text; }
    void error(const QString &text) override { m_errors << text; }
    Answer ask(const QString &question, Buttons) override
    {
        m_asked << question;
        return m_answers.isEmpty() ? Answer::Cancel : m_answers.takeFirst();
    }
    QString pickSaveFile(const QString &title, const QString &, const QString &) override
    {
        m_asked << title;
        return m_saveFiles.isEmpty() ? QString() : m_saveFiles.takeFirst();
    }

    QString pickOpenFile(const QString &title, const QString &, const QString &) override
    {
        m_asked << title;
        return m_openFiles.isEmpty() ? QString() : m_openFiles.takeFirst();
    }

    // Adds an answer to the end of the script.
    void push(Answer answer) { m_answers << answer; }
    // Adds a file to the script of pickOpenFile() (pickSaveFile() has its own).
    void pushOpenFile(const QString &path) { m_openFiles << path; }
    void pushSaveFile(const QString &path) { m_saveFiles << path; }

    QStringList all() const { return m_informed + m_warned + m_errors + m_asked; }
    const QStringList &informed() const { return m_informed; }
    const QStringList &warned() const { return m_warned; }
    const QStringList &errors() const { return m_errors; }
    const QStringList &asked() const { return m_asked; }

private:
    QList<Answer> m_answers;
    QStringList m_saveFiles;
    QStringList m_openFiles;
    QStringList m_informed, m_warned, m_errors, m_asked;
};

} // namespace tessel::test

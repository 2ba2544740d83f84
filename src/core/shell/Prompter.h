#pragma once

#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The questions and notices an operation in core needs in the middle of its work.
 * Core never shows anything itself: the GUI implements this with message boxes (titles
 * "信息提示", "错误提示", "确认提示"), the command line with flags, tests with scripted answers.
 */
class Prompter
{
public:
    enum class Answer { Yes, No, Cancel, Ok };
    enum class Buttons { OkCancel, YesNo, YesNoCancel };

    virtual ~Prompter() = default;

    virtual void inform(const QString &text) = 0;
    virtual void warn(const QString &text) = 0;
    virtual void error(const QString &text) = 0;
    virtual Answer ask(const QString &question, Buttons buttons) = 0;
    // Returns the chosen path, or an empty text when the user cancelled.
    virtual QString pickSaveFile(const QString &title, const QString &startPath, const QString &filter) = 0;
    // An existing file to read, or an empty text when the user cancelled (or cannot be asked).
    virtual QString pickOpenFile(const QString &title, const QString &startPath, const QString &filter)
    {
        Q_UNUSED(title);
        Q_UNUSED(startPath);
        Q_UNUSED(filter);
        return {};
    }
};

/** A Prompter that answers every question with a fixed answer and collects the notices. */
class SilentPrompter : public Prompter
{
public:
    explicit SilentPrompter(Answer answer = Answer::No) : m_answer(answer) {}

    void inform(const QString &text) override { m_messages << text; }
    void warn(const QString &text) override { m_messages << text; }
    void error(const QString &text) override { m_messages << text; }
    Answer ask(const QString &question, Buttons) override
    {
        m_messages << question;
        return m_answer;
    }
    QString pickSaveFile(const QString &, const QString &, const QString &) override { return {}; }

    const QStringList &messages() const { return m_messages; }

private:
    Answer m_answer;
    QStringList m_messages;
};

} // namespace tessel

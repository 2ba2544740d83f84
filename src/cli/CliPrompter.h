#pragma once

#include "CliVerb.h"

#include "core/shell/Prompter.h"

namespace tessel::cli {

/** Prompter of the command line: notices go to stderr, questions take the answer given by flags. */
class CliPrompter : public Prompter
{
public:
    CliPrompter(CliIo &io, Answer answer) : m_io(io), m_answer(answer) {}

    void inform(const QString &text) override { m_io.err(text + u'\n'); }
    void warn(const QString &text) override { m_io.err(text + u'\n'); }
    void error(const QString &text) override { m_io.err(text + u'\n'); }
    Answer ask(const QString &question, Buttons) override
    {
        m_io.err(question + u'\n');
        return m_answer;
    }
    QString pickSaveFile(const QString &, const QString &, const QString &) override { return m_saveFile; }
    void setSaveFile(const QString &path) { m_saveFile = path; }

private:
    CliIo &m_io;
    Answer m_answer;
    QString m_saveFile;
};

} // namespace tessel::cli

#pragma once

#include "core/shell/Prompter.h"

class QWidget;

namespace tessel {

/** The Prompter of the desktop program: modal message boxes with the system's three titles. */
class MessageBoxPrompter : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void inform(const QString &text) override;
    void warn(const QString &text) override;
    void error(const QString &text) override;
    Answer ask(const QString &question, Buttons buttons) override;
    QString pickSaveFile(const QString &title, const QString &startPath, const QString &filter) override;
    QString pickOpenFile(const QString &title, const QString &startPath, const QString &filter) override;

    // "资料文件|*.zlpk" -> "资料文件 (*.zlpk)"; pairs separated by "|" as the settings write them.
    static QString dialogFilter(const QString &filter);

private:
    QWidget *m_parent = nullptr;
};

} // namespace tessel

#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QPlainTextEdit;

namespace tessel {

/** "文本输入框": edits a list of lines, one per line. */
class TInputTextDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TInputTextDlg(const QStringList &lines, QWidget *parent = nullptr);

    QStringList lines() const;
    QPlainTextEdit *editor() const { return m_text; }

    static std::optional<QStringList> getLines(QWidget *parent, const QStringList &lines);

private:
    QPlainTextEdit *m_text = nullptr;
};

} // namespace tessel

#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessel {

class Prompter;

/**
 * The update notice ("版本更新"): a borderless window at the lower right of the screen that
 * stays on top without taking the focus. One per run: a second notice replaces the content;
 * closing only hides it.
 */
class TUpdateSoftVerDlg : public QWidget
{
    Q_OBJECT
public:
    explicit TUpdateSoftVerDlg(Prompter &prompter, QWidget *parent = nullptr);

    // Fills the notice from the server's message and shows it without activating it.
    void showNotice(const QString &versionText, const QString &message);
    QString versionLabel() const;
    QString notesText() const;
    QString downloadAddress() const { return m_address; }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *closeButton() const { return m_close; }

private:
    Prompter &m_prompter;
    QLabel *m_version = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_close = nullptr;
    QString m_address;
};

} // namespace tessel

/*
 * Provides a small always-on-top tool window with a version line, release notes and a download
 * button. showNotice splits the server message through UpdateNotice into a download address and
 * notes, fills the widgets, and places the window at the primary screen's lower right. The
 * download button opens whatever address the latest showNotice stored, through AddressOpener and
 * the shared prompter. Each call to showNotice replaces the previous content.
 */
#include "gui/services/TUpdateSoftVerDlg.h"

#include "core/services/UpdateNotice.h"
#include "core/shell/AddressOpener.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tessel {

// The window is a frameless tool window kept on top that refuses focus; together with
// WA_ShowWithoutActivating below, showing it never takes the keyboard away from the window the
// user is typing in.
TUpdateSoftVerDlg::TUpdateSoftVerDlg(Prompter &prompter, QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("TUpdateSoftVerDlg"));
    setWindowTitle(QStringLiteral("版本更新"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(290, 300);
    // Uses the highlight colours of the current palette for the background and text.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    setPalette(colours);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_version = new QLabel(this);
    top->addWidget(m_version, 1);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("act_Close"));
    m_close->setFlat(true);
    top->addWidget(m_close);
    column->addLayout(top);
    m_notes = new QPlainTextEdit(this);
    m_notes->setReadOnly(true);
    column->addWidget(m_notes, 1);
    m_download = new QPushButton(QStringLiteral("下载"), this);
    m_download->setObjectName(QStringLiteral("act_Down"));
    column->addWidget(m_download, 0, Qt::AlignRight);

    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_download, &QPushButton::clicked, this, [this] {
        // Checked again here even though the button is disabled while the address is empty.
        if (!m_address.isEmpty())
            AddressOpener::openAddress(m_address, m_prompter);
    });
}

void TUpdateSoftVerDlg::showNotice(const QString &versionText, const QString &message)
{
    m_address = UpdateNotice::downloadAddress(message);
    m_version->setText(QStringLiteral("版本号：") + versionText);
    m_notes->setPlainText(UpdateNotice::notes(message));
    // An empty address (none found in the message) leaves the download button disabled.
    m_download->setEnabled(!m_address.isEmpty());
    // If there is no primary screen, the window is shown wherever it last was.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The offsets are the fixed 290×300 size plus a 10-pixel gap, measured on the full screen
        // geometry; on a 1920×1080 screen at the origin the window goes to (1620, 770).
        move(area.left() + area.width() - 300, area.top() + area.height() - 310);
    }
    show();
}

QString TUpdateSoftVerDlg::versionLabel() const
{
    return m_version->text();
}

QString TUpdateSoftVerDlg::notesText() const
{
    return m_notes->toPlainText();
}

} // namespace tessel

/*
 * Shows the start-up picture in a frameless dialog of fixed size, closes itself by accepting when
 * a single-shot timer of DisplayMs fires, and centres itself on the primary screen each time it is
 * shown.
 */
#include "gui/shell/TSplashDlg.h"

#include "gui/shell/ShellPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tessel {

TSplashDlg::TSplashDlg(const QString &name, const QString &version, QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(ShellPictures::splash(QSize(601, 351), name, version))
{
    setObjectName(QStringLiteral("TSplashDlg"));
    setFixedSize(601, 351);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(DisplayMs);
    connect(timer, &QTimer::timeout, this, &QDialog::accept);
    timer->start();
}

void TSplashDlg::paintEvent(QPaintEvent *)
{
    // The pixmap is built once in the constructor at the dialog's own fixed size, so it fills the
    // dialog.
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void TSplashDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a primary screen the dialog stays where the window system placed it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

} // namespace tessel

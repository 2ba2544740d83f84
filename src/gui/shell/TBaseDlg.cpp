/*
 * Gives every dialog a fixed-height header strip with the application icon and a white bold title,
 * placed above a body layout with margins that subclasses fill. The header's background is painted
 * again at its current size on each paint, and showEvent centres the dialog on the primary screen
 * each time it appears.
 */
#include "gui/shell/TBaseDlg.h"

#include "gui/shell/ShellPictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tessel {

namespace {

// The header panel paints its stretched background itself, so it follows the dialog's width.
class HeaderPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(rect(), ShellPictures::headerBackground(size()));
    }
};

} // namespace

TBaseDlg::TBaseDlg(QWidget *parent) : QDialog(parent)
{
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPixelSize(12);
    setFont(dialogFont);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_top = new HeaderPanel(this);
    m_top->setObjectName(QStringLiteral("pnlTop"));
    m_top->setFixedHeight(48);
    auto *icon = new QLabel(m_top);
    icon->setPixmap(ShellPictures::appIcon().pixmap(32, 32));
    // The icon and the title are positioned by hand inside the 48-px panel, not by a layout.
    icon->setGeometry(8, 8, 32, 32);
    m_title = new QLabel(m_top);
    m_title->setObjectName(QStringLiteral("lblTopTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_title->move(44, 20);
    outer->addWidget(m_top);

    auto *body = new QWidget(this);
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(body, 1);
}

void TBaseDlg::setHeaderTitle(const QString &title)
{
    m_title->setText(title);
    // With no layout managing the label, adjustSize is needed, or a longer title would be clipped
    // to the label's old width.
    m_title->adjustSize();
}

QString TBaseDlg::headerTitle() const
{
    return m_title->text();
}

void TBaseDlg::setHeaderVisible(bool visible)
{
    m_top->setVisible(visible);
}

void TBaseDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        // frameGeometry includes the window frame, so the whole window, not just its client area,
        // is centred on the screen's usable area.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace tessel

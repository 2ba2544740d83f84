/*
 * Builds the about box from the values passed in: the product name as the header, a fixed
 * description line, the version label, a clickable web address and the hotline. The address and
 * the hotline are still created and laid out when empty; they are only hidden.
 */
#include "gui/services/TAboutDlg.h"

#include "core/services/ServiceHotline.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tessel {

namespace {

// Blue, underlined only while the mouse is over it; a click opens the shown address.
class LinkLabel : public QLabel
{
public:
    explicit LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        // The pointing-hand cursor and the blue colour mark the label as clickable.
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("color: blue;"));
    }

protected:
    void enterEvent(QEnterEvent *) override
    {
        // The whole style sheet is replaced, so the colour is repeated together with the
        // underline.
        setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    }
    void leaveEvent(QEvent *) override { setStyleSheet(QStringLiteral("color: blue;")); }
    // Releasing any mouse button over the label opens its text as a URL.
    void mouseReleaseEvent(QMouseEvent *) override { QDesktopServices::openUrl(QUrl(text())); }
};

} // namespace

TAboutDlg::TAboutDlg(const QString &productName, const QString &version, const QString &webAddress,
                     const QStringList &phoneNumbers, QWidget *parent)
    : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("TAboutDlg"));
    setWindowTitle(QStringLiteral("关于"));
    setHeaderTitle(productName);
    resize(420, 260);
    QVBoxLayout *column = contentLayout();
    column->addWidget(new QLabel(QStringLiteral("建设工程质量资料编制软件"), this));
    m_version = new QLabel(QStringLiteral("版本号：") + version, this);
    column->addWidget(m_version);
    m_link = new LinkLabel(webAddress, this);
    // A blank or whitespace-only address hides the link.
    m_link->setVisible(!webAddress.trimmed().isEmpty());
    column->addWidget(m_link);
    // The text is built even from an empty list, so hotlineText() still returns the prefix while
    // the label is hidden.
    m_hotline = new QLabel(QStringLiteral("全国统一服务热线：") + ServiceHotline::text(phoneNumbers), this);
    m_hotline->setWordWrap(true);
    // No number is better than a made-up one.
    m_hotline->setVisible(!phoneNumbers.isEmpty());
    column->addWidget(m_hotline);
    column->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    row->addWidget(ok);
    column->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString TAboutDlg::versionText() const
{
    return m_version->text();
}

QString TAboutDlg::hotlineText() const
{
    return m_hotline->text();
}

} // namespace tessel

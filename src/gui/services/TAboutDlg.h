#pragma once

#include "gui/shell/TBaseDlg.h"

class QLabel;

namespace tessel {

/**
 * The about box ("关于"): the product's name and version, the maker's web address as a link and
 * the service hotline - the last two only when they are configured.
 */
class TAboutDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TAboutDlg(const QString &productName, const QString &version, const QString &webAddress,
              const QStringList &phoneNumbers, QWidget *parent = nullptr);

    QString versionText() const;
    QString hotlineText() const;
    QLabel *linkLabel() const { return m_link; }
    QLabel *hotlineLabel() const { return m_hotline; }

private:
    QLabel *m_version = nullptr;
    QLabel *m_link = nullptr;
    QLabel *m_hotline = nullptr;
};

} // namespace tessel

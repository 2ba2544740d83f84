#pragma once

#include "gui/shell/TBaseDlg.h"

class QLabel;

namespace tessel {

/** The about box ("关于"): version, the maker's address as a link and the service hotline. */
class TAboutDlg : public TBaseDlg
{
    Q_OBJECT
public:
    static inline const QString WebAddress = QStringLiteral("https://tessel.example.org");

    TAboutDlg(const QString &version, const QStringList &phoneNumbers, QWidget *parent = nullptr);

    QString versionText() const;
    QString hotlineText() const;
    QLabel *linkLabel() const { return m_link; }

private:
    QLabel *m_version = nullptr;
    QLabel *m_link = nullptr;
    QLabel *m_hotline = nullptr;
};

} // namespace tessel

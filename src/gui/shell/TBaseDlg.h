#pragma once

#include <QDialog>

class QLabel;
class QVBoxLayout;

namespace tessel {

/**
 * Base of the program's modal dialogs: centred, font "宋体" 12 px, and a 48-pixel dark-blue
 * header panel (pnlTop) with an icon and the heading lblTopTitle. Subclasses put their controls
 * into contentLayout(); some hide the header.
 */
class TBaseDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBaseDlg(QWidget *parent = nullptr);

    void setHeaderTitle(const QString &title);
    QString headerTitle() const;
    void setHeaderVisible(bool visible);
    QVBoxLayout *contentLayout() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_top = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_content = nullptr;
};

} // namespace tessel

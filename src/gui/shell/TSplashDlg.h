#pragma once

#include <QDialog>

namespace tessel {

/** The start-up picture: borderless 601 x 351, centred, closes itself with OK after 3 s. */
class TSplashDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int DisplayMs = 3000;

    TSplashDlg(const QString &name, const QString &version, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace tessel

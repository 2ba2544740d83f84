#pragma once

#include <QWidget>

namespace tessel {

/** Base of the content windows embedded in other windows (the table editor): no border. */
class TBaseContentDlg : public QWidget
{
    Q_OBJECT
public:
    explicit TBaseContentDlg(QWidget *parent = nullptr);
};

} // namespace tessel

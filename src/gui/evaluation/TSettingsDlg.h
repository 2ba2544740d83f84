#pragma once

#include "gui/shell/TBaseDlg.h"

#include <QString>

class QPushButton;

namespace tessel {

/**
 * A record-settings dialog: its fields above the row 保存 / 确定 / 删除 / 退出. 保存 stores, 确定
 * stores and closes when that worked, 删除 removes the settings, 退出 closes.
 */
class TSettingsDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TSettingsDlg(QWidget *parent = nullptr) : TBaseDlg(parent) {}

    QPushButton *button(const QString &text) const;

    virtual bool store() = 0;
    virtual void removeSettings() = 0;

protected:
    // Adds the button row below the fields; call once the fields are laid out.
    void addSettingsButtons();
};

} // namespace tessel

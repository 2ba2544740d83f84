#pragma once

#include "core/table/BatchInputList.h"
#include "gui/shell/TBaseDlg.h"

#include <optional>

class QComboBox;

namespace tessel {

/**
 * "批量输入": a value chosen from the lists of ParamSet.ini ("单位类型：" picks the list,
 * "统一输入：" its value) or typed. The result is the text of the value box.
 */
class TInputDlg : public TBaseDlg
{
    Q_OBJECT
public:
    TInputDlg(const QList<BatchInputList::Entry> &entries, QWidget *parent = nullptr);

    QString text() const;
    QComboBox *typeBox() const { return m_type; }
    QComboBox *valueBox() const { return m_value; }

    static std::optional<QString> getText(QWidget *parent, const QString &paramSetIni);

private:
    void showValues(int type);

    QList<BatchInputList::Entry> m_entries;
    QComboBox *m_type = nullptr;
    QComboBox *m_value = nullptr;
};

} // namespace tessel

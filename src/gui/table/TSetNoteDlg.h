#pragma once

#include "gui/shell/TBaseDlg.h"

#include <optional>

class QLineEdit;
class QTreeWidget;

namespace tessel {

/** "设置Note值": the marker list; a double click appends a marker to "名称：". */
class TSetNoteDlg : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TSetNoteDlg(QWidget *parent = nullptr);

    QString note() const;
    QTreeWidget *markers() const { return m_markers; }
    QLineEdit *nameEdit() const { return m_name; }

    static std::optional<QString> getNote(QWidget *parent);

private:
    QTreeWidget *m_markers = nullptr;
    QLineEdit *m_name = nullptr;
};

} // namespace tessel

#pragma once

#include "core/table/ContentLibrary.h"
#include "gui/shell/TBaseDlg.h"

#include <functional>
#include <optional>

class QListWidget;
class QPlainTextEdit;

namespace tessel {

/**
 * "请选择": the values of a library item (for project information the one value of that value
 * identifier). The read-only side box follows the chosen value (the comment text for expert
 * comments) and is the result; it is visible for rules and expert comments only. A double-click
 * or "确认" confirms; "编辑" opens the item's library dialog and reloads the list.
 */
class TProEditDlg : public TBaseDlg
{
    Q_OBJECT
public:
    using Editor = std::function<void(QWidget *parent, const QString &itemId, int kind)>;

    TProEditDlg(ContentLibrary &library, const QString &itemId, int kind, Editor editor,
                QWidget *parent = nullptr);
    QString text() const;
    static std::optional<QString> getText(QWidget *parent, ContentLibrary &library, const QString &itemId,
                                          int kind, Editor editor = {});

private:
    void reload();
    void follow();

    ContentLibrary &m_library;
    QString m_itemId;
    int m_kind;
    QList<LibraryValue> m_values;
    QListWidget *m_list = nullptr;
    QPlainTextEdit *m_box = nullptr;
};

} // namespace tessel

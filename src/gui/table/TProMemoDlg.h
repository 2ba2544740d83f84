#pragma once

#include "gui/table/TLibraryTreeDlg.h"

#include <optional>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace tessel {

/**
 * "专家评语": categories of expert comments as a tree; the focused category lists its comments
 * by their short label (edited in place, "添加项目", "删除项目") and the text box holds the
 * focused comment's text, stored when another comment or category gets the focus, on "确定" and
 * when the dialog closes. As a picker it gives the focused category.
 */
class TProMemoDlg : public TLibraryTreeDlg
{
    Q_OBJECT
public:
    TProMemoDlg(ContentLibrary &library, const QString &onlyItem = {}, QWidget *parent = nullptr);
    QListWidget *comments() const { return m_comments; }
    QPlainTextEdit *commentText() const { return m_text; }
    static std::optional<QString> pick(QWidget *parent, ContentLibrary &library,
                                       const QString &onlyItem = {});

protected:
    bool mayDelete(const QString &id) const override;
    void itemEntered(const QString &id) override;
    void itemLeft(const QString &id) override;

private:
    void loadComments(const QString &focus = {});
    void storeText();
    void addComment();
    void removeComment();

    QListWidget *m_comments = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QString m_categoryId;
    QString m_commentId;
    bool m_loading = false;
};

} // namespace tessel

/*
 * Adds an expert-comment panel to the library tree. The base class reports the focused category
 * through itemEntered and itemLeft, loadComments fills the list with that category's comments, and
 * the text box edits the current comment's memo. storeText writes the memo back under m_commentId,
 * so each path that switches comment or category stores first and then changes m_commentId. This
 * class's own m_loading mutes the list's signals while the list is refilled.
 */
#include "gui/table/TProMemoDlg.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessel {

namespace {
constexpr int IdRole = Qt::UserRole;
}

TProMemoDlg::TProMemoDlg(ContentLibrary &library, const QString &onlyItem, QWidget *parent)
    : TLibraryTreeDlg(library, ContentLibrary::Comments, QStringLiteral("专家评语"), onlyItem, parent)
{
    setObjectName(QStringLiteral("TProMemoDlg"));
    m_comments = new QListWidget(this);
    m_comments->setObjectName(QStringLiteral("lstComments"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memComment"));
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("添加项目"), this);
    auto *remove = new QPushButton(QStringLiteral("删除项目"), this);
    add->setObjectName(QStringLiteral("btnAddComment"));
    remove->setObjectName(QStringLiteral("btnDeleteComment"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    panelLayout()->addWidget(m_comments, 1);
    panelLayout()->addLayout(buttons);
    panelLayout()->addWidget(m_text, 1);
    connect(add, &QPushButton::clicked, this, &TProMemoDlg::addComment);
    connect(remove, &QPushButton::clicked, this, &TProMemoDlg::removeComment);
    connect(m_comments, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (m_loading)
            return;
        // m_commentId still names the comment being left, so its text is saved before switching.
        storeText();
        m_commentId = current ? current->data(IdRole).toString() : QString();
        const std::optional<LibraryValue> value =
            m_commentId.isEmpty() ? std::nullopt : this->library().value(m_commentId);
        m_text->setPlainText(value ? value->memo : QString());
    });
    connect(m_comments, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Label edits go to the library at once; itemChanged fired by setData and setFlags during
        // loading is ignored.
        if (!m_loading)
            this->library().setCommentLabel(item->data(IdRole).toString(), item->text());
    });
}

// Categories with comments may be deleted; their comments go with them.
bool TProMemoDlg::mayDelete(const QString &) const
{
    // Every focused category passes, whatever its children; the library's remove decides the rest.
    return true;
}

void TProMemoDlg::storeText()
{
    if (!m_commentId.isEmpty())
        library().setCommentText(m_commentId, m_text->toPlainText());
}

void TProMemoDlg::loadComments(const QString &focus)
{
    // The list's change handler is blocked here, so it neither stores text nor sets m_commentId;
    // both happen below, and callers store beforehand.
    m_loading = true;
    m_comments->clear();
    QListWidgetItem *current = nullptr;
    for (const LibraryValue &value : library().values(m_categoryId)) {
        auto *item = new QListWidgetItem(value.value, m_comments);
        item->setData(IdRole, value.id);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The first comment is taken unless a later one matches focus.
        if (!current || value.id == focus)
            current = item;
    }
    m_comments->setCurrentItem(current);
    m_commentId = current ? current->data(IdRole).toString() : QString();
    const std::optional<LibraryValue> value =
        m_commentId.isEmpty() ? std::nullopt : library().value(m_commentId);
    m_text->setPlainText(value ? value->memo : QString());
    m_loading = false;
}

void TProMemoDlg::itemEntered(const QString &id)
{
    m_categoryId = id;
    loadComments();
}

void TProMemoDlg::itemLeft(const QString &)
{
    storeText();
    // Cleared so nothing is stored under the old comment once another category loads.
    m_commentId.clear();
}

void TProMemoDlg::addComment()
{
    if (m_categoryId.isEmpty())
        return;
    // Stored here because loadComments below blocks the handler that would otherwise save it.
    storeText();
    const std::optional<LibraryValue> value = library().addComment(m_categoryId);
    if (!value)
        return;
    loadComments(value->id);
    if (QListWidgetItem *item = m_comments->currentItem())
        m_comments->editItem(item);
}

void TProMemoDlg::removeComment()
{
    QListWidgetItem *item = m_comments->currentItem();
    if (!item)
        return;
    const QString id = item->data(IdRole).toString();
    // Cleared first so the removed comment's text is not written back.
    m_commentId.clear();
    if (library().removeValue(id))
        loadComments();
}

std::optional<QString> TProMemoDlg::pick(QWidget *parent, ContentLibrary &library, const QString &onlyItem)
{
    TProMemoDlg dialog(library, onlyItem, parent);
    // Returns the focused category's id, or nothing when cancelled or when no category is focused.
    if (dialog.exec() != QDialog::Accepted || dialog.focusedId().isEmpty())
        return std::nullopt;
    return dialog.focusedId();
}

} // namespace tessel

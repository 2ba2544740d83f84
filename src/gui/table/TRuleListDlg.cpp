/*
 * Extends the library tree dialog for rules with a memo box and a grid that shows a workbook owned
 * by the dialog. The itemEntered and itemLeft hooks move data between the focused rule and these
 * widgets. Entering a rule loads its memo and decodes its stored workbook; leaving it encodes the
 * grid's workbook back into the rule. Memo edits are written on every text change, and m_filling
 * keeps the programmatic load from being written back.
 */
#include "gui/table/TRuleListDlg.h"

#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookCodec.h"
#include "gui/workbook/CellGridView.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessel {

TRuleListDlg::TRuleListDlg(ContentLibrary &library, const QString &onlyItem, QWidget *parent)
    : TLibraryTreeDlg(library, ContentLibrary::Rules, QStringLiteral("相关条文"), onlyItem, parent),
      m_book(new Workbook(this))
{
    setObjectName(QStringLiteral("TRuleListDlg"));
    resize(1000, 680);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memRule"));
    m_text->setMaximumHeight(160);
    m_grid = new CellGridView(this);
    m_grid->setObjectName(QStringLiteral("Cell1"));
    m_grid->setWorkbook(m_book);
    auto *import = new QPushButton(QStringLiteral("导入Cell"), this);
    import->setObjectName(QStringLiteral("btnImportCell"));
    panelLayout()->addWidget(m_text);
    panelLayout()->addWidget(m_grid, 1);
    panelLayout()->addWidget(import, 0, Qt::AlignLeft);
    connect(import, &QPushButton::clicked, this, &TRuleListDlg::importWorkbook);
    // Nothing is written when no rule is current or while itemEntered is loading the memo.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling && !m_itemId.isEmpty())
            this->library().setMemo(m_itemId, m_text->toPlainText());
    });
}

// The grid goes before the workbook it shows.
TRuleListDlg::~TRuleListDlg()
{
    m_grid->setWorkbook(nullptr);
}

// m_filling is set only around setPlainText, the one step that raises textChanged. An empty or
// unknown id empties and disables the memo box. When the stored bytes are empty or fail to decode,
// the grid is cleared, so the previous rule's sheet does not remain on screen.
void TRuleListDlg::itemEntered(const QString &id)
{
    m_itemId = id;
    m_filling = true;
    const std::optional<LibraryItem> item = id.isEmpty() ? std::nullopt : library().item(id);
    m_text->setPlainText(item ? item->memo : QString());
    m_text->setEnabled(bool(item));
    m_filling = false;
    WorkbookData data;
    const QByteArray bytes = item ? library().ruleWorkbook(id) : QByteArray();
    QString error;
    if (!bytes.isEmpty() && WorkbookCodec::decode(bytes, &data, &error))
        m_book->load(std::move(data));
    else
        m_book->clear();
}

// Ids the library no longer knows are skipped, so nothing is written for them.
void TRuleListDlg::itemLeft(const QString &id)
{
    if (id.isEmpty() || !library().item(id))
        return;
    library().setRuleWorkbook(id, WorkbookCodec::encode(m_book->data()));
}

// Loads the file into m_book in place. It becomes part of the rule only when itemLeft runs for
// that rule.
void TRuleListDlg::importWorkbook()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("导入Cell"), QString(),
                                                      QStringLiteral("cll (*.cll)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!m_book->open(path, QString(), &error))
        QMessageBox::warning(this, QStringLiteral("错误提示"), error);
}

std::optional<QString> TRuleListDlg::pick(QWidget *parent, ContentLibrary &library, const QString &onlyItem)
{
    TRuleListDlg dialog(library, onlyItem, parent);
    // An accepted dialog with no focused rule also gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.focusedId().isEmpty())
        return std::nullopt;
    return dialog.focusedId();
}

} // namespace tessel

/*
 * Runs a modal dialog where names are typed one per line, with a symbol picker that inserts at the
 * cursor and a list of common locations whose double-clicked entries are added as new lines.
 * getNames builds the dialog, runs it and returns the text split at line breaks, or nothing when
 * cancelled. Accepting with non-blank text first passes those lines to FrequentLocations::update
 * for the settings file the dialog was built with.
 */
#include "gui/tree/TSelectCellNodeDlg.h"

#include "core/table/SymbolPages.h"
#include "core/tree/FrequentLocations.h"
#include "gui/table/SymbolPicker.h"
#include "gui/workbook/DialogButtons.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tessel {

namespace {

// Picks the header prompt by mode; any value other than TableNames or Locations gets the generic
// prompt.
QString headerFor(int mode)
{
    switch (mode) {
    case TSelectCellNodeDlg::TableNames:
        return QStringLiteral("请输入表格名称，输入多个表格名称请回车换行，最多支持15行");
    case TSelectCellNodeDlg::Locations:
        return QStringLiteral("请输入验收部位，输入多个验收部位请回车换行，最多支持15行");
    default:
        return QStringLiteral("请输入名称，最多支持15行");
    }
}

// Tab index at which the locations list is inserted among the picker's own pages.
constexpr int LocationsPage = 4;

} // namespace

TSelectCellNodeDlg::TSelectCellNodeDlg(int mode, const QString &settingIni, QWidget *parent)
    : TBaseDlg(parent), m_settingIni(settingIni)
{
    setObjectName(QStringLiteral("TSelectCellNodeDlg"));
    setWindowTitle(QStringLiteral("批量创建表格"));
    setHeaderTitle(headerFor(mode));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memNames"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(m_text, &QPlainTextEdit::textChanged, this, &TSelectCellNodeDlg::limitLines);
    contentLayout()->addWidget(m_text, 1);

    // The symbol pages are read from the same settings file that accept later updates.
    m_symbols = new SymbolPicker(SymbolPages::load(settingIni, SymbolPages::Dialog::Naming), this);
    connect(m_symbols, &SymbolPicker::symbolClicked, this, [this](const QString &symbol) {
        QTextCursor cursor = m_text->textCursor();
        // Inserting the selection plus the symbol keeps any selected text and puts the symbol
        // right after it, instead of overwriting it.
        cursor.insertText(cursor.selectedText() + symbol);
        m_text->setFocus();
    });
    m_locations = new QListWidget(this);
    m_locations->setObjectName(QStringLiteral("lstLocations"));
    m_locations->addItems(SymbolPages::commonLocations(settingIni));
    // appendPlainText adds a new block, so with MaxLines lines already present the appended entry
    // is removed again by limitLines.
    connect(m_locations, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_text->appendPlainText(item->text());
    });
    m_symbols->tabs()->insertTab(LocationsPage, m_locations, QStringLiteral("常用部位"));
    m_symbols->tabs()->setCurrentIndex(0);
    contentLayout()->addWidget(m_symbols);

    DialogButtons::add(this, contentLayout(), QStringLiteral("确认"), QStringLiteral("取消"));
    m_text->setFocus();
    resize(560, 520);
}

void TSelectCellNodeDlg::limitLines()
{
    // Each removal is itself a change, so a pasted block shrinks to its first lines.
    if (m_text->document()->blockCount() <= MaxLines)
        return;
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QStringList TSelectCellNodeDlg::lines() const
{
    // Empty lines are kept, so blank text gives one empty string and a trailing line break gives a
    // trailing empty entry.
    return m_text->toPlainText().split(u'\n');
}

void TSelectCellNodeDlg::accept()
{
    if (!m_text->toPlainText().trimmed().isEmpty())
        FrequentLocations::update(m_settingIni, lines());
    TBaseDlg::accept();
}

std::optional<QStringList> TSelectCellNodeDlg::getNames(QWidget *parent, int mode, const QString &settingIni)
{
    TSelectCellNodeDlg dialog(mode, settingIni, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.lines();
}

} // namespace tessel

/*
 * Converts between column numbers and letter names, builds cell names and parses them back. The
 * limits are one below Sheet's maximum column and row counts.
 */
#include "core/workbook/CellName.h"

#include "core/workbook/Sheet.h"

namespace tessel {

namespace {
constexpr int LastColumn = Sheet::MaxColumnCount - 1;
constexpr int LastRow = Sheet::MaxRowCount - 1;
} // namespace

QString CellName::columnName(int col)
{
    if (col < 1 || col > LastColumn)
        return {};
    QString letters;
    // Base 26 with no zero digit, so 1 is subtracted at each step. For example, 27 gives 'A', then
    // n = 1 gives another 'A', making "AA"; 26 gives 'Z' and n becomes 0.
    for (int n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

int CellName::columnNumber(QStringView letters)
{
    const int col = letterNumber(letters);
    // letterNumber accepts up to six letters, which can exceed the sheet's last column; such a
    // name counts as no column.
    return col <= LastColumn ? col : 0;
}

int CellName::letterNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > MaxLetters)
        return 0;
    int col = 0;
    for (QChar c : letters) {
        const QChar upper = c.toUpper();
        if (upper < u'A' || upper > u'Z')
            return 0;
        col = col * 26 + (upper.unicode() - u'A' + 1);
    }
    return col;
}

QString CellName::name(int col, int row)
{
    if (col < 1 || col > LastColumn || row < 0 || row > LastRow)
        return {};
    // Row 0 stands for the whole column and prints as letters only.
    return row == 0 ? columnName(col) : columnName(col) + QString::number(row);
}

std::optional<CellPos> CellName::parse(const QString &name)
{
    const QString text = name.trimmed();
    int i = 0;
    const int n = int(text.size());
    if (i < n && text[i] == u'$')
        ++i;
    const int lettersStart = i;
    // isLetter also accepts non-ASCII letters; letterNumber then rejects them, so the name fails
    // to parse.
    while (i < n && text[i].isLetter())
        ++i;
    const int col = columnNumber(QStringView(text).mid(lettersStart, i - lettersStart));
    if (col == 0)
        return std::nullopt;
    if (i < n && text[i] == u'$')
        ++i;
    // Letters with no digits after them, e.g. "$B", parse as row 0.
    if (i == n)
        return CellPos{col, 0};
    const QString digits = text.mid(i);
    // Limiting the text to five digits before toInt keeps a long digit string from overflowing.
    if (digits.size() > 5)
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int row = digits.toInt();
    if (row < 1 || row > LastRow)
        return std::nullopt;
    return CellPos{col, row};
}

} // namespace tessel

#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tessel {

class DbConnection;

/**
 * Where the sub-item evaluation writes into the project's sub-item record (one row of
 * `zl_PdInfoSet`). Rows and columns count from 1; 0 means "not used". Under evaluation method 1
 * the conclusion fields are transposed: `checkResultRow` holds a column and the two party fields
 * hold rows.
 */
struct SubItemLayout
{
    int subItemNameRow = 0; // pise_FxNameRow / pise_FxNameCol
    int subItemNameCol = 0;
    int numberRow = 0;               // pise_BHRow
    std::array<int, 6> numberCols{}; // pise_BHCol1..6 (kept, not written by the evaluation)
    int lotCountRow = 0;             // pise_JYPCountRow / pise_JYPCountCol
    int lotCountCol = 0;
    int startRow = 0; // pise_StartRow / pise_EndRow: the lot rows of each page
    int endRow = 0;
    int nameCol = 0;                // pise_NameCol: the lot's part or section
    int lotNameCol = 0;             // pise_JYPNameCol: the sub-item name per lot row, 0 = unused
    int amountCol = 0;              // pise_AmountCol: the lot capacity (with lotNameCol only)
    int constructionCol = 0;        // pise_SGDWResultCol
    int supervisionCol = 0;         // pise_JLDWResultCol
    int qualityRow = 0;             // pise_JYPQualityRow
    int constructionQualityCol = 0; // pise_SGDWJYPQualityCol
    int supervisionQualityCol = 0;  // pise_JLDWJYPQualityCol
    int checkResultRow = 0;         // pise_CheckResultRow
    int constructionCheckCol = 0;   // pise_SGDWCheckResultCol
    int supervisionCheckCol = 0;    // pise_JLDWCheckResultCol

    int rowsPerPage() const { return endRow - startRow + 1; }
    bool operator==(const SubItemLayout &) const = default;
};

/**
 * The one access to the sub-item record settings (`zl_PdInfoSet`). A project uses its first row
 * only (the oldest); saving edits that row or appends one, always for sheet 0. "确定" also makes
 * the dialog's template node the sub-item record template; that moves mark 1 alone, the other
 * template marks stay.
 */
class SubItemSettings
{
public:
    static const QString NotSet; // "分部工程验收评定信息没设置\n，请先设置好后在做评定操作"

    explicit SubItemSettings(DbConnection &db) : m_db(&db), m_read(db) {}
    explicit SubItemSettings(const DbConnection &db) : m_read(db) {}

    enum class Read { Found, Missing, Failed };
    Read read(SubItemLayout &layout) const;
    // Appends a row (for `templateId`) when there is none, else edits the first row; the row's
    // template stays the one it was first saved for. Refuses a layout validate() rejects.
    bool save(const SubItemLayout &layout, const QString &templateId);
    // save(), then mark 1 moves to `templateId`; both or neither.
    bool saveAndMark(const SubItemLayout &layout, const QString &templateId);
    // Deletes the first row (nothing to delete is no failure).
    bool remove();
    QString lastError() const { return m_error; }

    // Empty when the layout can be used; else why not, for the user.
    static QString validate(const SubItemLayout &layout);
    // A row field as typed: a whole number, empty or not a number = 0.
    static int rowFromText(const QString &text);
    // A column field as typed: letters A..IV; empty = 0; nothing for text that names no column.
    static std::optional<int> columnFromText(const QString &text);
    // The letters shown for a stored column; empty for 0.
    static QString columnText(int col);

private:
    bool fail(const QString &text) const;

    DbConnection *m_db = nullptr;
    const DbConnection &m_read;
    mutable QString m_error;
};

} // namespace tessel

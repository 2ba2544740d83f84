#pragma once

#include "core/store/NodeKind.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tessel {

class DbConnection;
class JetSource;
class Progress;
class Prompter;

/**
 * Turns a project file of the other documentation package (a Jet database) into a project of
 * ours: the document tree with its workbooks, the division, sub-division and sub-item catalogs,
 * numbering, standard sets, sub-item evaluation settings and project information, written over
 * a working copy of the empty civil-works template.
 *
 * Workbooks are stored as found. Some are enciphered with the other package's own cipher (they
 * start with "CjFile."); its key material is not ours to know, so those are stored unchanged and
 * counted, and the editor shows them as a table it cannot read without ever replacing them.
 */
class ForeignImport
{
public:
    static inline const QString TemplateFileName = QStringLiteral("土建空模板.zlpk");

    // One row of the foreign tree (infoindex joined with infodetail), in tree order.
    struct TreeRow
    {
        QString syid;
        QString parentSyid;
        QString name;
        QString code;
        QVariant sign;
        bool construction = false;
        bool supervision = false;
        QByteArray workbook;
        int parent = -1; // index in rows(), -1 for a top row
        int level = 0;
        int position = 1; // among its siblings, from 1
    };

    struct Result
    {
        bool treeComplete = false; // false when the tree step was cancelled
        int nodes = 0;
        int workbooks = 0;
        int enciphered = 0; // workbooks stored as found because they are enciphered
        QStringList failedSteps;
        QString error; // the tree could not be written: nothing is usable
    };

    enum class FileStatus { Imported, CopyFailed, ConnectFailed, TreeFailed, WriteFailed };
    struct FileResult
    {
        FileStatus status = FileStatus::CopyFailed;
        QString error; // "复制错误", "连接失败" or the failure's text
        Result result;
    };

    // The whole import after load(): a working copy of `templatePath` in `tempDir`, upgraded,
    // filled by run(), then written over `target` at once (refused while a window has it open).
    FileResult importTo(const JetSource &source, const QString &templatePath, const QString &tempDir,
                        const QString &target, Prompter &prompter, Progress *progress = nullptr);

    // Reads the project type and the foreign tree; false with a text when the tree tables
    // cannot be read.
    bool load(const JetSource &source, QString *error = nullptr);
    const QList<TreeRow> &rows() const { return m_rows; }
    QString projectType() const { return m_projectType; }

    // Writes everything into `db` (an upgraded working copy of the template). Each catalog step
    // reports its own failure through the prompter and the import goes on; `progress` can cancel
    // the tree step only.
    Result run(const JetSource &source, DbConnection &db, Prompter &prompter, Progress *progress = nullptr);

    // The node kind of a foreign sign: 1, 5, 6 template, 2 table, anything else a directory.
    static NodeKind kindOfSign(const QVariant &sign);
    // Signs 1, 2, 5 and 6 carry a workbook.
    static bool carriesWorkbook(const QVariant &sign);
    // A column given in letters ("ab" → 28); 0 for an empty or bad text.
    static int columnNumber(const QVariant &letters);
    // A stream of the other package's cipher ("CjFile." padded with zero bytes to ten).
    static bool isEnciphered(const QByteArray &stream);

private:
    bool writeTree(const JetSource &source, DbConnection &db, Progress *progress, Result &result);
    void writeProjectInfo(const JetSource &source, DbConnection &db, Prompter &prompter, Progress *progress,
                          Result &result);
    void writeDivisions(const JetSource &source, DbConnection &db, Prompter &prompter, Progress *progress,
                        Result &result);
    void writeSubItems(const JetSource &source, DbConnection &db, Prompter &prompter, Progress *progress,
                       Result &result);
    void writeNumbering(const JetSource &source, DbConnection &db, Prompter &prompter, Progress *progress,
                        Result &result);
    void writeStandardSets(const JetSource &source, DbConnection &db, Prompter &prompter, Progress *progress,
                           Result &result);
    void writeEvaluation(const JetSource &source, DbConnection &db, Prompter &prompter, Progress *progress,
                         Result &result);

    QList<TreeRow> m_rows;
    QString m_projectType = QStringLiteral("0");
    QHash<QString, QString> m_idBySyid;
    QHash<QString, QString> m_codeBySyid;
    QHash<QString, QString> m_idByCode;
};

} // namespace tessel

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;

/**
 * The ancestor chain of a node: the names of its visible ancestors, nearest first, joined with
 * "-->" ("检验批-->地基与基础-->样板工程"); hidden ancestors are left out, a top-level node has
 * an empty chain. Ancestors are found by position code: every proper prefix of whole levels.
 *
 * Used by every list that shows where a table lies (the diary's edit records, batch printing).
 * resolve() reads the ancestors of any number of nodes with one query, so a list of a thousand
 * tables costs one statement, not one per row. Stateless.
 */
class AncestorChain
{
public:
    static inline const QString Separator = QStringLiteral("-->");

    // The codes of the node's ancestors, nearest first ("001002003" -> "001002", "001").
    static QStringList ancestorCodes(const QString &idxCode);

    // The chains of all the given position codes, keyed by code (every code gets an entry).
    // False with a reason when the project cannot be read; `chains` is then untouched.
    static bool resolve(const DbConnection &db, const QStringList &idxCodes, QHash<QString, QString> *chains,
                        QString *error = nullptr);
    // The chain of one node (empty on a read failure as for a top-level node).
    static QString of(const DbConnection &db, const QString &idxCode);
};

} // namespace tessel

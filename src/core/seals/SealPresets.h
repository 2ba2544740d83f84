#pragma once

#include <QStringList>

namespace tessel {

struct SealParameters;

/**
 * The preset table of each seal kind, as "KEY=value" lines keyed by the upper-cased field
 * names (PLAN_W, SPE_F_H, LE_TXT, ...). Applying a table sets every field it names: texts and
 * fonts take the text, the arrangements take it when it is not empty, numbers are divided by
 * ten except SPE_JD, SPE_F_B, CODE_JD and CODE_WT, which are taken as written. Unknown keys are
 * ignored.
 */
class SealPresets
{
public:
    static QStringList kindNames(); // "圆形章" ... "三角章"
    static QStringList table(int kind);
    static void apply(const QStringList &table, SealParameters &parameters);
    // Choosing a kind: the kind, its centre figure (a star for the round kinds, a picture for
    // the others, whose picture is cleared) and then its table.
    static void choose(int kind, SealParameters &parameters);
};

} // namespace tessel

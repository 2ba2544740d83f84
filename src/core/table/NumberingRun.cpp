/*
 * Parses the numbering dialog's five texts into a NumberingRun, reading each text as a trimmed
 * whole number with a fallback chosen per field.
 */
#include "core/table/NumberingRun.h"

namespace tessel {

namespace {

int wholeNumber(const QStringList &texts, int index, int fallback)
{
    bool ok = false;
    // An index past the end gives an empty text, which fails toInt and so returns the fallback.
    const int value = texts.value(index).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

NumberingRun NumberingRun::fromTexts(const QStringList &texts)
{
    NumberingRun run;
    run.sheet = wholeNumber(texts, 0, 0);
    run.row = wholeNumber(texts, 1, 0);
    run.startCol = wholeNumber(texts, 2, 0);
    run.cells = wholeNumber(texts, 3, 0);
    run.width = wholeNumber(texts, 4, 1);
    return run;
}

} // namespace tessel

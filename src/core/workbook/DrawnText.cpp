/*
 * Collects every character drawn. For each family not seen before, it stores one copy of the font
 * narrowed to that family. A text whose family list matches the previous text's skips the family
 * scan.
 */
#include "core/workbook/DrawnText.h"

namespace tessel {

void DrawnText::add(const QString &text, const QFont &font)
{
    for (const char32_t ch : text.toUcs4())
        m_characters.insert(ch);
    // An empty families() list falls back to the single family().
    const QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    if (families == m_lastFamilies)
        return;
    m_lastFamilies = families;
    for (const QString &family : families) {
        if (m_families.contains(family))
            continue;
        m_families.append(family);
        QFont single = font;
        single.setFamilies({family});
        m_fonts.append(single);
    }
}

} // namespace tessel

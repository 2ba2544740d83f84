/*
 * Holds the twelve kind names and the menu order as function-local statics, built once on first
 * use. It turns forecast text into a kind index by an ordered substring search.
 */
#include "core/records/WeatherKind.h"

#include <utility>

namespace tessel {

const QStringList &WeatherKind::names()
{
    static const QStringList list = {QStringLiteral("晴天"), QStringLiteral("阴天"), QStringLiteral("雾天"),
                                     QStringLiteral("多云"), QStringLiteral("雷雨"), QStringLiteral("小雨"),
                                     QStringLiteral("中雨"), QStringLiteral("大雨"), QStringLiteral("暴雨"),
                                     QStringLiteral("小雪"), QStringLiteral("中雪"), QStringLiteral("大雪")};
    return list;
}

QString WeatherKind::name(int kind)
{
    // Any index outside 0..Count-1, None (-1) included, gives an empty text instead of an
    // out-of-range at().
    return kind >= 0 && kind < Count ? names().at(kind) : QString();
}

const QList<int> &WeatherKind::menuOrder()
{
    // Indices 2 (雾天) and 3 (多云) trade places, so the menu shows 多云 before 雾天; every other kind
    // keeps its index position.
    static const QList<int> order = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    return order;
}

int WeatherKind::fromText(const QString &text)
{
    // The rules are tried top to bottom and, within a rule, word by word. So "雷阵雨转小雨" gives 5,
    // because 小雨 is tested before 雷阵雨, and "晴转阴" gives 0, because 晴 is tested before 阴.
    static const std::pair<QStringList, int> rules[] = {
        {{QStringLiteral("小雨")}, 5},
        {{QStringLiteral("中雨")}, 6},
        {{QStringLiteral("大雨")}, 7},
        {{QStringLiteral("特大暴雨"), QStringLiteral("大暴雨"), QStringLiteral("暴雨")}, 8},
        {{QStringLiteral("雷阵雨")}, 4},
        {{QStringLiteral("小雪")}, 9},
        {{QStringLiteral("中雪")}, 10},
        {{QStringLiteral("大雪")}, 11},
        {{QStringLiteral("晴")}, 0},
        {{QStringLiteral("雾")}, 2},
        {{QStringLiteral("阴")}, 1},
        {{QStringLiteral("多云")}, 3},
    };
    for (const auto &[words, kind] : rules)
        for (const QString &word : words)
            if (text.contains(word))
                return kind;
    return None;
}

} // namespace tessel

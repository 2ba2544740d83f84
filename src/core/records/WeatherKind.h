#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessel {

/**
 * The twelve weather kinds of the yearly weather table, in the order of its picture list (the
 * kind is the picture's index and the text of the day cell's hidden note), and the rule that
 * turns a forecast text ("小雨转晴") into a kind. Stateless.
 */
class WeatherKind
{
public:
    static constexpr int None = -1;
    static constexpr int Count = 12;

    // 晴天 阴天 雾天 多云 雷雨 小雨 中雨 大雨 暴雨 小雪 中雪 大雪.
    static const QStringList &names();
    static QString name(int kind); // empty outside 0..11
    // The kinds in the order of the yearly table's pop-up menu.
    static const QList<int> &menuOrder();
    // The first rule whose word occurs in the text wins: rain before snow before 晴, 雾, 阴 and
    // 多云, so "小雨转晴" is 小雨. None when no word occurs.
    static int fromText(const QString &text);
};

} // namespace tessel

#pragma once

#include <QImage>
#include <QString>

namespace tessel {

/**
 * Draws the pictures the program ships instead of keeping binary files: the □ △ ○ symbols (△
 * and ○ also mark out-of-tolerance values under the national and the enterprise standard) and
 * the twelve weather pictures of the yearly weather table. Plain shapes only, so the result is
 * the same on every machine.
 */
class PictureDrawer
{
public:
    enum class Symbol { Rectangle, Triangle, Circle };

    static QImage symbol(Symbol symbol);
    // Weather kind 0..11 in the order 晴天 阴天 雾天 多云 雷雨 小雨 中雨 大雨 暴雨 小雪 中雪 大雪.
    static QImage weather(int kind);
};

} // namespace tessel

/*
 * Holds the fixed list of seventeen template family names, built once on the first call and
 * returned by reference. name() looks a type up by index; QStringList::value gives an empty string
 * for any index outside 0..16.
 */
#include "core/store/TemplateTypes.h"

namespace tessel {

const QStringList &TemplateTypes::names()
{
    static const QStringList list = {
        QStringLiteral("建筑工程"),         QStringLiteral("建筑工程(2001版)"), QStringLiteral("建筑安装工程"),
        QStringLiteral("建筑装饰装修工程"), QStringLiteral("建筑节能工程"),     QStringLiteral("市政工程"),
        QStringLiteral("园林绿化工程"),     QStringLiteral("人民防空工程"),     QStringLiteral("电力工程"),
        QStringLiteral("智能建筑工程"),     QStringLiteral("钢结构工程"),       QStringLiteral("消防工程"),
        QStringLiteral("电梯工程"),         QStringLiteral("铁路工程"),         QStringLiteral("公路工程"),
        QStringLiteral("桥梁隧道工程"),     QStringLiteral("水利水电工程"),
    };
    return list;
}

QString TemplateTypes::name(int type)
{
    return names().value(type);
}

} // namespace tessel

/*
 * Holds the fixed list of note markers and formulas for the note dialog, each paired with its
 * remark. The list is a function-local static built on the first call and returned by reference,
 * so every caller shares the same object for the life of the program. Callers read pairs in list
 * order; the first of each pair is the text placed on a cell.
 */
#include "core/table/NoteMarkers.h"

namespace tessel {

const QList<QPair<QString, QString>> &NoteMarkers::all()
{
    // Order is the dialog's order, so new entries go where they should appear. The formula entries
    // are made from markers listed earlier; for example, "[A5]+[A4]*[A2]" combines fcu,k, λ1 and
    // sfcu.
    static const QList<QPair<QString, QString>> markers = {
        {QStringLiteral("[Level]"), QStringLiteral("强度等级C")},
        {QStringLiteral("[Data]"), QStringLiteral("组块数据")},
        {QStringLiteral("[A1]"), QStringLiteral("mfcu平均值")},
        {QStringLiteral("[A2]"), QStringLiteral("sfcu标准差")},
        {QStringLiteral("[A3]"), QStringLiteral("fcu,min组块最小值")},
        {QStringLiteral("[A4]"), QStringLiteral("λ1统计方法大于10")},
        {QStringLiteral("[A5]"), QStringLiteral("fcu,k混凝土强度")},
        {QStringLiteral("[A6]"), QStringLiteral("λ2统计方法大于10")},
        {QStringLiteral("[A7]"), QStringLiteral("λ3非统计方法小于10")},
        {QStringLiteral("[A8]"), QStringLiteral("λ4非统计方法小于10")},
        {QStringLiteral("[F1]"), QStringLiteral("统计方法左1")},
        {QStringLiteral("[F2]"), QStringLiteral("统计方法右1")},
        {QStringLiteral("[F3]"), QStringLiteral("统计方法左2")},
        {QStringLiteral("[F4]"), QStringLiteral("统计方法右2")},
        {QStringLiteral("[F5]"), QStringLiteral("非统计方法左1")},
        {QStringLiteral("[F6]"), QStringLiteral("非统计方法右1")},
        {QStringLiteral("[F7]"), QStringLiteral("非统计方法左2")},
        {QStringLiteral("[F8]"), QStringLiteral("非统计方法右2")},
        {QStringLiteral("[R1]"), QStringLiteral("统计方法结果1(大于等于或小于)")},
        {QStringLiteral("[R2]"), QStringLiteral("统计方法结果2(大于等于或小于)")},
        {QStringLiteral("[R3]"), QStringLiteral("非统计方法结果1(大于等于或小于)")},
        {QStringLiteral("[R4]"), QStringLiteral("非统计方法结果1(大于等于或小于)")},
        {QStringLiteral("[PDResult]"), QStringLiteral("评定结果(合格不合格)")},
        {QStringLiteral("[A5]+[A4]*[A2]"), QStringLiteral("fcu,k+λ1 * sfcu")},
        {QStringLiteral("[A6]*[A5]"), QStringLiteral("λ2 * fcu,k")},
        {QStringLiteral("[A7]*[A5]"), QStringLiteral("λ3 * fcu,k")},
        {QStringLiteral("[A8]*[A5]"), QStringLiteral("λ4* fcu,k")},
        {QStringLiteral("[A9]"), QStringLiteral("组块数量")},
    };
    // The reference stays valid after return because the list is static.
    return markers;
}

} // namespace tessel

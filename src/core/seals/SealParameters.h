#pragma once

#include <QImage>
#include <QString>

namespace tessel {

/**
 * Everything that shapes a drawn seal, as the designer's fields hold it. Spin values are the
 * numbers the fields show (the preset tables hold ten times most of them, see SealPresets);
 * comments name the field each member belongs to. SealPainter draws from these.
 */
struct SealParameters
{
    enum Kind { Circle = 0, Ellipse, Square, Flat, Diamond, Triangle };
    static constexpr int KindCount = 6;

    int kind = Circle; // cbb1

    // "外框"
    double outlineWidth = 3.3; // SPE_W
    double height = 15;        // PLAN_H
    double width = 15;         // PLAN_W

    // "中心图案"
    bool star = true;         // CB_Style: "五星" or "自定义"
    double starRadius = 25;   // SPE_Star
    double pictureHeight = 5; // SPB_H
    double pictureWidth = 5;  // SPB_W
    double pictureLeft = 0;   // SPB_L
    double pictureTop = 0;    // SPB_T
    QImage picture;           // loaded by "图符"

    // "印章正文"
    QString mainFont;        // FontD
    QString mainText;        // LE_TXT
    double mainHeight = 2.4; // SPE_F_H
    double mainWidth = 0.8;  // SPE_F_W
    double mainRadius = 1.5; // SPE_F_R
    int mainBold = 0;        // SPE_F_B
    int mainAngle = 230;     // SPE_JD
    bool mainArc = true;     // CB_F1_Style: "环排" or "平排"
    double mainLeft = 0;     // F1_L
    double mainTop = 0;      // F1_T

    // "附文1"
    QString font2;          // FontD2
    QString text2;          // SPE_TXT_2
    double height2 = 2.7;   // SPE_F2_H
    double width2 = 0.6;    // SPE_F2_W
    double left2 = 1.3;     // SPE_F2_L
    double top2 = 2.4;      // SPE_F2_T
    double rowWidth2 = 7.0; // SPE_F2_XW

    // "附文2"
    QString codeFont;         // Font_CODE
    QString codeText;         // TXT_Code
    double codeHeight = 1.0;  // Code_H
    double codeWidth = 0.5;   // Code_W
    double codeRadius = 6.18; // Code_R
    int codeBold = 4;         // Code_WT
    int codeAngle = 80;       // Code_JD
    bool codeArc = true;      // Code_Style: "环排" or "平排"
    double codeLeft = 0;      // Code_L
    double codeTop = 4;       // Code_T
};

} // namespace tessel

#pragma once

#include <QRgb>

namespace tessel {

/**
 * The back colours with which the program marks cells on screen: bound cells by the kind of their
 * binding, date cells, and the inspection location written into a table. They help while filling
 * a form in and are no part of the form: print, preview and export paint them white. A fill the
 * user chose prints as chosen.
 */
class MarkerFills
{
public:
    static constexpr QRgb Information = qRgb(255, 139, 83); // general and system information
    static constexpr QRgb Rule = qRgb(0, 255, 64);
    static constexpr QRgb ExpertComment = qRgb(255, 128, 192);
    static constexpr QRgb ProjectInformation = qRgb(244, 235, 117); // also the inspection location
    static constexpr QRgb Date = qRgb(132, 193, 255);

    static constexpr bool isMarker(QRgb colour)
    {
        const QRgb rgb = colour & 0xffffff;
        return rgb == (Information & 0xffffff) || rgb == (Rule & 0xffffff) ||
               rgb == (ExpertComment & 0xffffff) || rgb == (ProjectInformation & 0xffffff) ||
               rgb == (Date & 0xffffff);
    }
};

} // namespace tessel

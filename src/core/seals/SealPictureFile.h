#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace tessel {

/**
 * Writes a drawn seal picture as the designer saves it. The format comes from the file name's
 * extension, compared upper-cased: ".BMP" a bitmap, ".JPG" a JPEG, ".GIF" a GIF whose pixels of
 * the transparent colour are transparent (through giflib), and ".PNG" (when allowed, as for the
 * command line) a PNG with the same transparency. Any other extension writes nothing.
 */
class SealPictureFile
{
public:
    enum class Format { Unknown, Bmp, Jpeg, Gif, Png };

    static Format formatOf(const QString &path, bool allowPng = false);
    // False (and error) for another extension or when writing failed; the target is then as
    // it was.
    static bool save(const QImage &image, const QString &path, const QColor &transparent,
                     bool allowPng = false, QString *error = nullptr);
    // The GIF file bytes (GIF89a, at most 256 colours, the transparent colour marked); empty
    // when giflib fails.
    static QByteArray gifBytes(const QImage &image, const QColor &transparent);
};

} // namespace tessel

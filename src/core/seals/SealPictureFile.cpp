/*
 * Encodes a drawn picture as BMP, JPEG, GIF or PNG bytes and writes them to a path. save() picks
 * the format from the suffix through formatOf(). GIF goes through gifBytes(), which reduces the
 * picture to a palette with indexImage() and streams it through giflib into a byte array by the
 * appendBytes() callback. The other formats use Qt's image writers into a buffer. The bytes are
 * handed to SafeFile::write only when encoding produced some.
 */
#include "core/seals/SealPictureFile.h"

#include "core/shell/SafeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>

#include <gif_lib.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

void setError(QString *error, const QString &text)
{
    // A null pointer means the caller wants no message.
    if (error)
        *error = text;
}

int appendBytes(GifFileType *gif, const GifByteType *data, int size)
{
    // This is giflib's output callback: UserData is the QByteArray given to EGifOpen, and
    // returning size reports every byte as written.
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), size);
    return size;
}

// A colour table of at most 256 entries and each pixel's index in it. Pictures of few colours
// keep them exactly; others map to a 6 x 7 x 6 cube. The transparent colour always keeps an
// exact entry of its own.
struct Indexed
{
    std::vector<GifColorType> colours;
    std::vector<GifPixelType> pixels;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

Indexed indexImage(const QImage &source, QRgb transparent)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    Indexed result;
    const int w = image.width();
    const int h = image.height();
    result.pixels.resize(size_t(w) * size_t(h));
    QHash<QRgb, int> exact;
    // Counting stops once a 257th distinct colour appears, which is enough to know the exact
    // palette cannot hold them all. Alpha is forced opaque, so colours that differ only in alpha
    // count once.
    for (int y = 0; y < h && exact.size() <= 256; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w && exact.size() <= 256; ++x)
            exact.insert(line[x] | 0xff000000u, 0);
    }
    const auto colour = [](QRgb rgb) {
        return GifColorType{GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))};
    };
    if (exact.size() <= 256) {
        int index = 0;
        for (auto it = exact.begin(); it != exact.end(); ++it) {
            // Indices follow the hash's iteration order, so the palette order is arbitrary, but
            // each colour's index matches its entry in colours.
            it.value() = index++;
            result.colours.push_back(colour(it.key()));
        }
        // If the transparent colour does not occur in the picture, transparentIndex stays
        // NO_TRANSPARENT_COLOR.
        if (const auto found = exact.constFind(transparent | 0xff000000u); found != exact.constEnd())
            result.transparentIndex = found.value();
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                result.pixels[size_t(y) * w + x] = GifPixelType(exact.value(line[x] | 0xff000000u));
        }
        return result;
    }
    // The fallback cube has 6 red, 7 green and 6 blue levels, 252 entries in all, laid out so that
    // entry r * 42 + g * 6 + b holds that level triple. Green steps are g * 255 / 6, so g = 3
    // gives 127.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                result.colours.push_back(
                    {GifByteType(r * 51), GifByteType(g * 255 / 6), GifByteType(b * 51)});
    // The transparent colour gets entry 252, right after the cube.
    result.transparentIndex = int(result.colours.size());
    result.colours.push_back(colour(transparent));
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x] | 0xff000000u;
            int index = result.transparentIndex;
            if (p != (transparent | 0xff000000u)) {
                // Each channel is rounded to its nearest level. Pure red (255, 0, 0) gives r =
                // 1402 / 255 = 5 and g = b = 0, so index 210, whose cube entry is (255, 0, 0)
                // again.
                const int r = (qRed(p) * 5 + 127) / 255;
                const int g = (qGreen(p) * 6 + 127) / 255;
                const int b = (qBlue(p) * 5 + 127) / 255;
                index = r * 42 + g * 6 + b;
            }
            result.pixels[size_t(y) * w + x] = GifPixelType(index);
        }
    }
    return result;
}

} // namespace

SealPictureFile::Format SealPictureFile::formatOf(const QString &path, bool allowPng)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == u"BMP"_s)
        return Format::Bmp;
    if (suffix == u"JPG"_s)
        return Format::Jpeg;
    if (suffix == u"GIF"_s)
        return Format::Gif;
    if (allowPng && suffix == u"PNG"_s)
        return Format::Png;
    return Format::Unknown;
}

QByteArray SealPictureFile::gifBytes(const QImage &image, const QColor &transparent)
{
    if (image.isNull())
        return {};
    const Indexed indexed = indexImage(image, transparent.rgb());
    // The map size is the smallest power of two, at least 2, that holds the palette, and bits is
    // its exponent. Three colours give 4 entries and 2 bits; the 253-entry cube gives 256 entries
    // and 8 bits. Spare entries are black.
    int mapSize = 2;
    while (mapSize < int(indexed.colours.size()))
        mapSize *= 2;
    std::vector<GifColorType> colours = indexed.colours;
    colours.resize(size_t(mapSize), GifColorType{0, 0, 0});
    int bits = 1;
    while ((1 << bits) < mapSize)
        ++bits;

    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendBytes, &error);
    if (!gif)
        return {};
    ColorMapObject *map = GifMakeMapObject(mapSize, colours.data());
    bool ok = map != nullptr;
    if (ok) {
        // Passing true asks for the GIF89 version, which the graphics control extension carrying
        // the transparent index needs.
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK;
    }
    if (ok) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = indexed.transparentIndex;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    }
    std::vector<GifPixelType> line(size_t(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        std::copy_n(indexed.pixels.begin() + size_t(y) * image.width(), image.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    // The file is closed on every path, after success or failure, so giflib's handle is released;
    // a failing close also fails the result.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (map)
        GifFreeMapObject(map);
    return ok ? bytes : QByteArray();
}

bool SealPictureFile::save(const QImage &image, const QString &path, const QColor &transparent, bool allowPng,
                           QString *error)
{
    const Format format = formatOf(path, allowPng);
    if (format == Format::Unknown) {
        setError(error, allowPng ? u"只能保存为 BMP、JPG、GIF 或 PNG 图像：%1"_s.arg(path)
                                 : u"只能保存为 BMP、JPG 或 GIF 图像：%1"_s.arg(path));
        return false;
    }
    QByteArray bytes;
    if (format == Format::Gif) {
        bytes = gifBytes(image, transparent);
    } else {
        QImage out = image.convertToFormat(QImage::Format_RGB32);
        if (format == Format::Png) {
            out = image.convertToFormat(QImage::Format_ARGB32);
            // PNG pixels whose colour matches the transparent colour, with alpha ignored, become
            // fully transparent (0); all other pixels keep their value.
            const QRgb clear = transparent.rgb() | 0xff000000u;
            for (int y = 0; y < out.height(); ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x)
                    if ((line[x] | 0xff000000u) == clear)
                        line[x] = 0;
            }
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const char *name = format == Format::Bmp ? "BMP" : format == Format::Jpeg ? "JPG" : "PNG";
        // JPEG is written at quality 95; -1 leaves the writer's default for the other formats.
        if (!out.save(&buffer, name, format == Format::Jpeg ? 95 : -1))
            bytes.clear();
    }
    // Empty bytes mean encoding failed, in giflib or in Qt's writer, and nothing is written then.
    if (bytes.isEmpty()) {
        setError(error, u"无法生成图像：%1"_s.arg(path));
        return false;
    }
    return SafeFile::write(path, bytes, SafeFile::Durable, error);
}

} // namespace tessel

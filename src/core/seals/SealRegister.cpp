/*
 * Reads and writes the seal register XML and each seal's packed picture inside the seal folder.
 * Every picture that comes in takes one path: a size check against MaxPictureBytes, flattening
 * onto white as a 24-bit BMP, packing with FilePacker, then a durable SafeFile write. Every
 * picture read goes the reverse way: it is unpacked in memory under the same cap and then decoded.
 * Each method that takes a name first passes it through validName, and picturePath gives an empty
 * path for a refused name, so no later step builds a path from it. prepareWorkingBitmap and
 * adoptWorkingBitmap work as a pair around an outside edit of a scratch bitmap.
 */
#include "core/seals/SealRegister.h"

#include "core/seals/SealName.h"
#include "core/seals/SealPassword.h"
#include "core/shell/EncodedXml.h"
#include "core/shell/FilePacker.h"
#include "core/shell/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

const QString RegisterFile = u"SealConfig.xml"_s;
const QString RootElement = u"SealManager"_s;
const QString SealElement = u"Seal"_s;
const QString PackedSuffix = u".imgz"_s;
// A packed picture larger than this is no seal: refuse it rather than fill the memory.
constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;

// Every error pointer is optional; a null one simply drops the text.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The size of the 24-bit bitmap a picture of this size is stored as.
qint64 bitmapSize(const QSize &size)
{
    // A BMP header is 54 bytes, and each row of 3-byte pixels is padded up to a multiple of four.
    // A 10 × 2 picture has 30-byte rows padded to 32, so it needs 54 + 64 = 118 bytes. Widening to
    // qint64 before multiplying keeps large sizes from overflowing int.
    return 54 + ((qint64(size.width()) * 3 + 3) & ~qint64(3)) * size.height();
}

// A picture is only taken if it can be stored and read again: a decoded picture larger than that
// would be shown once and then be lost.
bool fitsStore(const QImage &image, const QString &what, QString *error)
{
    // For example, 5000 × 5000 gives 15000-byte rows and 75,000,054 bytes in all, which is above
    // the cap of 67,108,864, so that picture is refused.
    if (bitmapSize(image.size()) <= MaxPictureBytes)
        return true;
    setError(error, u"%1：图片过大（%2 × %3 像素）"_s.arg(what).arg(image.width()).arg(image.height()));
    return false;
}

QByteArray bitmapBytes(const QImage &image)
{
    // A plain 24-bit bitmap on white, as every reader of these files understands it.
    QImage flat(image.size(), QImage::Format_RGB888);
    // Filling with white first means transparent parts of the source end up white in the flattened
    // picture rather than undefined.
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty array signals that encoding failed; every caller checks for it.
    return flat.save(&buffer, "BMP") ? bytes : QByteArray();
}

QImage decodeBytes(const QByteArray &bytes)
{
    return QImage::fromData(bytes);
}

} // namespace

SealRegister::SealRegister(const QString &programDir) : m_folder(QDir(programDir).filePath(folderName())) {}

QString SealRegister::folderName()
{
    return u"电子签名"_s;
}

QString SealRegister::folder() const
{
    return m_folder;
}

QString SealRegister::registerPath() const
{
    return QDir(m_folder).filePath(RegisterFile);
}

bool SealRegister::ensureFolder(QString *error) const
{
    if (QDir().mkpath(m_folder))
        return true;
    setError(error, u"无法创建文件夹：%1"_s.arg(QDir::toNativeSeparators(m_folder)));
    return false;
}

SealRegister::State SealRegister::load(QList<SealRecord> *records, QString *error) const
{
    // The list is cleared first, so both Missing and Malformed leave it empty.
    records->clear();
    if (!QFileInfo::exists(registerPath()))
        return State::Missing;
    EncodedXml xml;
    if (!xml.load(registerPath())) {
        setError(error, u"印章登记文件已损坏：%1（%2）"_s.arg(QDir::toNativeSeparators(registerPath()),
                                                              xml.errorString()));
        return State::Malformed;
    }
    const XmlElement *root = xml.root();
    // The root and Seal element names are matched case-insensitively, and other child elements are
    // passed over.
    if (!root || root->name().compare(RootElement, Qt::CaseInsensitive) != 0) {
        setError(error, u"印章登记文件已损坏：%1（根元素不是 %2）"_s.arg(
                            QDir::toNativeSeparators(registerPath()), RootElement));
        return State::Malformed;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        const XmlElement *seal = root->child(i);
        if (seal->name().compare(SealElement, Qt::CaseInsensitive) != 0)
            continue;
        records->append({seal->attribute(u"Name"_s), seal->attribute(u"CorpName"_s),
                         seal->attribute(u"Position"_s), seal->attribute(u"CreateTime"_s),
                         seal->attribute(u"Remark"_s), seal->attribute(u"Passwd"_s)});
    }
    return State::Loaded;
}

QByteArray SealRegister::encode(const QList<SealRecord> &records)
{
    EncodedXml xml;
    XmlElement *root = xml.setRoot(RootElement);
    for (const SealRecord &record : records) {
        XmlElement *seal = root->addChild(SealElement);
        seal->setAttribute(u"Name"_s, record.name);
        seal->setAttribute(u"CorpName"_s, record.corpName);
        seal->setAttribute(u"Position"_s, record.position);
        seal->setAttribute(u"CreateTime"_s, record.createTime);
        seal->setAttribute(u"Remark"_s, record.remark);
        // Each password goes through SealPassword::upgraded before it is written, so saving a
        // loaded list stores the upgraded form.
        seal->setAttribute(u"Passwd"_s, SealPassword::upgraded(record.passwd));
    }
    return xml.toByteArray(u"GB2312"_s);
}

bool SealRegister::save(const QList<SealRecord> &records, QString *error) const
{
    if (!ensureFolder(error))
        return false;
    const QByteArray bytes = encode(records);
    // An empty encoding is treated as a failure rather than written out as an empty register.
    if (bytes.isEmpty()) {
        setError(error, u"无法生成印章登记文件"_s);
        return false;
    }
    return SafeFile::write(registerPath(), bytes, SafeFile::Durable, error);
}

bool SealRegister::validName(const QString &name, QString *error) const
{
    const QString problem = SealName::check(name);
    setError(error, problem);
    return problem.isEmpty();
}

QString SealRegister::picturePath(const QString &name) const
{
    // For a refused name the path is empty, which makes hasPicture false and keeps that name out
    // of every file path.
    return SealName::check(name).isEmpty() ? QDir(m_folder).filePath(name + PackedSuffix) : QString();
}

bool SealRegister::hasPicture(const QString &name) const
{
    const QString path = picturePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QByteArray SealRegister::unpack(const QString &packedPath, QString *error)
{
    QFile in(packedPath);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error,
                 u"无法读取文件：%1（%2）"_s.arg(QDir::toNativeSeparators(packedPath), in.errorString()));
        return {};
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QString detail;
    // Stopped while inflating: a small hostile file must not fill the memory before the check.
    if (!FilePacker::unpack(in, out, &detail, MaxPictureBytes)) {
        setError(error, u"%1：%2"_s.arg(QDir::toNativeSeparators(packedPath), detail));
        return {};
    }
    return bytes;
}

QImage SealRegister::decodePacked(const QString &packedPath, QString *error)
{
    QString why;
    const QByteArray bytes = unpack(packedPath, &why);
    // An empty bitmap unpacks without an error, and is still no picture.
    const QImage image = bytes.isEmpty() ? QImage() : decodeBytes(bytes);
    if (image.isNull()) {
        setError(error,
                 why.isEmpty() ? u"%1：不是可识别的图片"_s.arg(QDir::toNativeSeparators(packedPath)) : why);
        return {};
    }
    // The decoded size is checked as well, so that a picture storePicture could not store again is
    // refused here too.
    if (!fitsStore(image, QDir::toNativeSeparators(packedPath), error))
        return {};
    return image;
}

QImage SealRegister::picture(const QString &name, QString *error) const
{
    if (!validName(name, error))
        return {};
    if (!hasPicture(name)) {
        setError(error, u"印章图片不存在：%1"_s.arg(QDir::toNativeSeparators(picturePath(name))));
        return {};
    }
    return decodePacked(picturePath(name), error);
}

bool SealRegister::storePicture(const QString &name, const QImage &image, QString *error) const
{
    // The name is checked before the folder is created, and the size is checked before any bitmap
    // is built.
    if (!validName(name, error) || !ensureFolder(error))
        return false;
    if (image.isNull()) {
        setError(error, u"没有可保存的图片"_s);
        return false;
    }
    if (!fitsStore(image, name, error))
        return false;
    QByteArray bitmap = bitmapBytes(image);
    if (bitmap.isEmpty()) {
        setError(error, u"无法生成位图"_s);
        return false;
    }
    QBuffer in(&bitmap);
    in.open(QIODevice::ReadOnly);
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    if (!FilePacker::pack(in, out, error))
        return false;
    // Flattening and packing both happen in memory, so a failure before this line leaves any
    // earlier picture file untouched.
    return SafeFile::write(picturePath(name), packed, SafeFile::Durable, error);
}

bool SealRegister::importPicture(const QString &name, const QString &file, QString *error) const
{
    if (!validName(name, error))
        return false;
    QImage image;
    // Only the exact lower-case suffix marks a packed picture, as the older program did.
    if (file.endsWith(PackedSuffix, Qt::CaseSensitive)) {
        image = decodePacked(file, error);
        if (image.isNull())
            return false;
    } else {
        QFileInfo info(file);
        if (!info.isFile()) {
            setError(error, u"文件不存在：%1"_s.arg(QDir::toNativeSeparators(file)));
            return false;
        }
        // A plain picture file is refused by its size on disk before it is loaded; storePicture
        // then checks the decoded size as well.
        if (info.size() > MaxPictureBytes || !image.load(file)) {
            setError(error, u"%1：不是可识别的图片"_s.arg(QDir::toNativeSeparators(file)));
            return false;
        }
    }
    return storePicture(name, image, error);
}

bool SealRegister::copyPicture(const QString &from, const QString &to, QString *error) const
{
    if (!validName(from, error) || !validName(to, error))
        return false;
    // Both names are checked first, so neither path passed to the copy is empty.
    return SafeFile::copy(picturePath(from), picturePath(to), error);
}

bool SealRegister::removePictures(const QString &name, QString *error) const
{
    if (!validName(name, error))
        return false;
    bool removed = true;
    // Both suffixes are tried even when the first removal fails; error then holds the last
    // failure.
    for (const QString &suffix : {PackedSuffix, u".bmp"_s}) {
        QFile file(QDir(m_folder).filePath(name + suffix));
        if (file.exists() && !file.remove()) {
            setError(error, u"无法删除文件：%1（%2）"_s.arg(QDir::toNativeSeparators(file.fileName()),
                                                            file.errorString()));
            removed = false;
        }
    }
    return removed;
}

QString SealRegister::prepareWorkingBitmap(const QString &name, const QString &tempDir, QString *error) const
{
    if (!validName(name, error))
        return {};
    if (!QDir().mkpath(tempDir)) {
        setError(error, u"无法创建文件夹：%1"_s.arg(QDir::toNativeSeparators(tempDir)));
        return {};
    }
    // No error pointer is passed here, so an unreadable picture falls back to the white 100 × 100
    // bitmap instead of failing.
    QImage image = hasPicture(name) ? picture(name) : QImage();
    if (image.isNull()) {
        image = QImage(100, 100, QImage::Format_RGB888);
        image.fill(Qt::white);
    }
    const QString path = QDir(tempDir).filePath(
        u"seal-%1.bmp"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    const QByteArray bytes = bitmapBytes(image);
    // SafeFile sets the error itself when writing fails, so only an empty encoding needs its own
    // message here.
    if (bytes.isEmpty() || !SafeFile::write(path, bytes, SafeFile::Scratch, error)) {
        if (bytes.isEmpty())
            setError(error, u"无法生成位图"_s);
        return {};
    }
    return path;
}

bool SealRegister::adoptWorkingBitmap(const QString &name, const QString &path, QString *error) const
{
    QImage image;
    const bool loaded = image.load(path);
    // The file is removed before the load result is checked, so it is gone on both paths;
    // storePicture then validates the name.
    QFile::remove(path);
    if (!loaded) {
        setError(error, u"%1：不是可识别的图片"_s.arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return storePicture(name, image, error);
}

} // namespace tessel

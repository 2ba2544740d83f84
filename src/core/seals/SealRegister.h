#pragma once

#include "core/seals/SealRecord.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace tessel {

/**
 * The seal folder of the program directory ("电子签名"): the register "SealConfig.xml" (GB2312,
 * root SealManager, one Seal element per seal with its attributes in a fixed order) and one
 * packed picture "<name>.imgz" per seal, a zlib-packed Windows bitmap.
 *
 * Reading is lenient: a missing register is an empty list, a malformed one an empty list with
 * State::Malformed so that the caller can keep it until the user agrees to replace it. Writing
 * stores every password hashed (SealPassword). Pictures are decoded in memory only; nothing
 * decoded is ever left in the seal folder. Every function that takes a seal name refuses one
 * that SealName::check() refuses, so no name can reach outside the folder.
 */
class SealRegister
{
public:
    enum class State { Missing, Loaded, Malformed };

    explicit SealRegister(const QString &programDir);

    static QString folderName();
    QString folder() const;
    QString registerPath() const;
    // Creates the seal folder with all missing parents.
    bool ensureFolder(QString *error = nullptr) const;

    State load(QList<SealRecord> *records, QString *error = nullptr) const;
    bool save(const QList<SealRecord> &records, QString *error = nullptr) const;
    // The register as it would be written (for tests and the command line).
    static QByteArray encode(const QList<SealRecord> &records);

    // The full path of a seal's packed picture (whether it exists or not); empty for a bad name.
    QString picturePath(const QString &name) const;
    bool hasPicture(const QString &name) const;
    // The seal's picture, decoded in memory; null (and error) when missing or unreadable.
    QImage picture(const QString &name, QString *error = nullptr) const;
    // Packs the picture as the seal's ".imgz" (a 24-bit bitmap inside), replacing any old one.
    bool storePicture(const QString &name, const QImage &image, QString *error = nullptr) const;
    // Loads a picture file for the seal: a name ending exactly in ".imgz" is unpacked, anything
    // else read as an ordinary picture.
    bool importPicture(const QString &name, const QString &file, QString *error = nullptr) const;
    // Copies one seal's packed picture to another name.
    bool copyPicture(const QString &from, const QString &to, QString *error = nullptr) const;
    // Deletes the seal's ".imgz" and any ".bmp" an older version left beside it.
    bool removePictures(const QString &name, QString *error = nullptr) const;

    // The bitmap an outside paint program edits: the seal's picture (or a white 100 x 100 one)
    // written into tempDir under a fresh name. Empty (and error) when it cannot be written.
    QString prepareWorkingBitmap(const QString &name, const QString &tempDir, QString *error = nullptr) const;
    // Takes the edited working bitmap as the seal's picture and deletes the file in any case.
    bool adoptWorkingBitmap(const QString &name, const QString &path, QString *error = nullptr) const;

    // The bitmap file bytes inside a packed picture, unpacked in memory.
    static QByteArray unpack(const QString &packedPath, QString *error = nullptr);
    static QImage decodePacked(const QString &packedPath, QString *error = nullptr);

private:
    bool validName(const QString &name, QString *error) const;

    QString m_folder;
};

} // namespace tessel

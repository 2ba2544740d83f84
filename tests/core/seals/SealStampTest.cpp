/*
 * Tests placing pictures on a sheet. FloatingPictures::add decodes image bytes, stores the image
 * in the workbook and floats it at a cell at the picture's own pixel size, all as one undoable
 * step. SealStamp::stamp takes a picture file kept by a SealRegister and floats it the same way.
 * makeSheet gives sheet 0 six columns and six rows, so any cell past them counts as outside the
 * sheet.
 */
#include "core/seals/SealStamp.h"
#include "core/seals/SealRegister.h"
#include "core/workbook/FloatingPictures.h"
#include "core/workbook/Workbook.h"
#include "support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QUndoStack>

using namespace tessel;
using namespace Qt::StringLiterals;
using tessel::test::TempProgramDir;

namespace {

// Encodes the image as PNG into a byte array through a write-only QBuffer, so no file is touched.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void makeSheet(Workbook &workbook)
{
    workbook.setColCount(0, 6);
    workbook.setRowCount(0, 6);
}

} // namespace

TEST(FloatingPictures, FloatsAtTheCellWithThePictureSizeAsOneUndoStep)
{
    Workbook workbook;
    makeSheet(workbook);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const int before = workbook.undoStack()->count();
    // Sheet 0, column 2, row 3. The returned index names both the stored image and the floating
    // entry, which is called img followed by that index.
    const int index = FloatingPictures::add(workbook, 0, 2, 3, pngBytes(picture));
    ASSERT_GE(index, 0);
    ASSERT_EQ(workbook.sheet(0).floatingImages().size(), 1);
    const FloatingImage &f = workbook.sheet(0).floatingImages().first();
    EXPECT_EQ(f.name, u"img%1"_s.arg(index));
    EXPECT_EQ(f.imageIndex, index);
    EXPECT_EQ(QPoint(f.col, f.row), QPoint(2, 3));
    EXPECT_EQ(QSize(f.width, f.height), QSize(30, 20));
    EXPECT_EQ(workbook.undoStack()->count(), before + 1);
    // Undoing the single step removes both the floating entry and the stored image.
    workbook.undoStack()->undo();
    EXPECT_TRUE(workbook.sheet(0).floatingImages().isEmpty());
    EXPECT_FALSE(workbook.hasImage(index));
    const int images = workbook.imageCount();

    // Bytes that are no picture, or a cell outside the sheet, change nothing.
    EXPECT_EQ(FloatingPictures::add(workbook, 0, 2, 3, "not a picture"), -1);
    // Column 60 lies past the six columns makeSheet set, and sheet 5 was never sized.
    EXPECT_EQ(FloatingPictures::add(workbook, 0, 60, 3, pngBytes(picture)), -1);
    EXPECT_EQ(FloatingPictures::add(workbook, 5, 1, 1, pngBytes(picture)), -1);
    EXPECT_EQ(workbook.imageCount(), images);
    EXPECT_EQ(workbook.undoStack()->count(), before + 1);
    EXPECT_FALSE(FloatingPictures::place(workbook, 0, 1, 1, 7));
}

TEST(SealStamp, PlacesTheSealAtTheCellDecodedInMemory)
{
    TempProgramDir dir;
    SealRegister seals(dir.path());
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(seals.storePicture(u"公章"_s, picture));
    Workbook workbook;
    makeSheet(workbook);
    QString error;
    ASSERT_TRUE(SealStamp::stamp(workbook, 0, 4, 2, seals.picturePath(u"公章"_s), &error))
        << error.toStdString();
    ASSERT_EQ(workbook.sheet(0).floatingImages().size(), 1);
    const FloatingImage &f = workbook.sheet(0).floatingImages().first();
    EXPECT_EQ(QPoint(f.col, f.row), QPoint(4, 2));
    EXPECT_EQ(QSize(f.width, f.height), QSize(40, 40));
    // Checking one pixel shows the stored picture was really decoded and not only sized, since the
    // register's copy was filled red.
    EXPECT_EQ(workbook.image(f.imageIndex).pixelColor(5, 5), QColor(Qt::red));
    // Nothing decoded is left beside the register.
    EXPECT_EQ(QDir(seals.folder()).entryList(QDir::Files), QStringList{u"公章.imgz"_s});

    // A missing picture stamps nothing and says why.
    EXPECT_FALSE(SealStamp::stamp(workbook, 0, 1, 1, seals.picturePath(u"无"_s), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(workbook.sheet(0).floatingImages().size(), 1);
}

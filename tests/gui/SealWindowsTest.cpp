// The seal windows: the manager's buttons and password field, the handwriting pad, the paint
// program, and the designer's kinds, preview and saving; both opened from the main window.
#include "Screenshot.h"
#include "gui/ShellFixture.h"

#include "core/seals/SealBook.h"
#include "core/seals/SealPassword.h"
#include "core/shell/ProcessRunner.h"
#include "gui/frame/MainCommands.h"
#include "gui/frame/TmainDlg.h"
#include "gui/seals/SignaturePad.h"
#include "gui/seals/SignaturePadDlg.h"
#include "gui/seals/TPaintSealFrm.h"
#include "gui/seals/TSealDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTest>

using namespace tessel;
using namespace tessel::test;
using namespace Qt::StringLiterals;

namespace {

// Keeps the TSealDlg in m_manager so that it outlives each helper call and is destroyed with the
// fixture.
class SealWindowsTest : public ShellFixture
{
protected:
    // Setting.ini is written before the dialog is built, because the dialog receives its path. The
    // dialog also gets the fixture folder as home, temp as its temp folder and the shared
    // prompter.
    TSealDlg *manager(const QByteArray &settingIni = {})
    {
        if (!settingIni.isEmpty())
            dir.write(u"Setting.ini"_s, settingIni);
        m_manager = std::make_unique<TSealDlg>(dir.path(), dir.filePath(u"temp"_s),
                                               dir.filePath(u"Setting.ini"_s), prompter);
        // The act_MakeFile step reads the paint program's output right after click(), so the
        // program has to finish inside that call.
        m_manager->setProgramRunner(ProcessRunner::blocking());
        return m_manager.get();
    }
    // A missing child records a failure that names the object, and nullptr is returned.
    template <typename T> T *child(QWidget *parent, const QString &name)
    {
        T *found = parent->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The empty default password clears the password field.
    void fill(QWidget *dialog, const QString &name, const QString &password = {})
    {
        child<QLineEdit>(dialog, u"edtSealName"_s)->setText(name);
        child<QLineEdit>(dialog, u"edtPasswd"_s)->setText(password);
    }
    void click(QWidget *dialog, const QString &button) { child<QPushButton>(dialog, button)->click(); }
    QString registerText()
    {
        // The register is read as GB18030 text.
        return QStringDecoder("GB18030").decode(dir.read(u"电子签名/SealConfig.xml"_s));
    }
    QString writePicture(const QString &name, QColor colour)
    {
        // A 24×16 single-colour picture; its size is checked again after the paint program has
        // run.
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    std::unique_ptr<TSealDlg> m_manager;
};

} // namespace

TEST_F(SealWindowsTest, ManagerAddsEditsAndKeepsPasswordsHidden)
{
    TSealDlg *dialog = manager();
    EXPECT_EQ(dialog->windowTitle(), u"电子印章管理"_s);
    // With no seal selected, editing and making a picture are disabled.
    EXPECT_FALSE(child<QPushButton>(dialog, u"act_edit"_s)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, u"act_MakeFile"_s)->isEnabled());

    // The first seal has a password and a company; the second has neither.
    fill(dialog, u"张三"_s, u"secret"_s);
    child<QLineEdit>(dialog, u"edtCompanyName"_s)->setText(u"甲公司"_s);
    click(dialog, u"btnAdd"_s);
    fill(dialog, u"公章"_s);
    click(dialog, u"btnAdd"_s);
    auto *list = child<QTableWidget>(dialog, u"lstSeal"_s);
    ASSERT_EQ(list->rowCount(), 2);
    // The row just added becomes the current row.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(0, 1)->text(), u"甲公司"_s);

    // Focusing a row never shows its password; the field only says whether there is one.
    list->setCurrentCell(0, 0);
    auto *password = child<QLineEdit>(dialog, u"edtPasswd"_s);
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->placeholderText(), u"已设密码，留空则不修改"_s);
    EXPECT_EQ(child<QLineEdit>(dialog, u"edtSealName"_s)->text(), u"张三"_s);

    // Untouched keeps, typed replaces, "无密码" removes.
    child<QLineEdit>(dialog, u"edtRemark"_s)->setText(u"备注"_s);
    // Editing while the password field is empty keeps the stored hash, which still verifies
    // against "secret".
    click(dialog, u"act_edit"_s);
    EXPECT_TRUE(SealPassword::verify(dialog->book().records()[0].passwd, u"secret"_s));
    password->setText(u"new"_s);
    click(dialog, u"act_edit"_s);
    EXPECT_TRUE(SealPassword::verify(dialog->book().records()[0].passwd, u"new"_s));
    // Checking no-password disables the field; the next edit removes the password and switches the
    // placeholder to 无密码.
    child<QCheckBox>(dialog, u"chkNoPasswd"_s)->setChecked(true);
    EXPECT_FALSE(password->isEnabled());
    click(dialog, u"act_edit"_s);
    EXPECT_FALSE(dialog->book().hasPassword(0));
    EXPECT_EQ(password->placeholderText(), u"无密码"_s);

    // A name that is no plain file name is refused with the message.
    fill(dialog, u"../上级"_s);
    // A name with a path part adds no row and raises exactly one warning.
    click(dialog, u"btnAdd"_s);
    EXPECT_EQ(list->rowCount(), 2);
    ASSERT_EQ(prompter.warned().size(), 1);

    // OK writes the register, which must hold the name and remark but not the password in plain
    // text.
    click(dialog, u"btnOK"_s);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QString text = registerText();
    EXPECT_TRUE(text.contains(u"Name=\"张三\""_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Remark=\"备注\""_s));
    EXPECT_FALSE(text.contains(u"secret"_s));
}

TEST_F(SealWindowsTest, PicturesFromAFileThePaintProgramAndThePad)
{
    // The paint program is a shell script that copies its argument to <argument>.seen, recording
    // which file it was given.
    const QString paint = dir.write(u"paint.sh"_s, "#!/bin/sh\ntest -f \"$1\" && cp \"$1\" \"$1.seen\"\n");
    QFile::setPermissions(paint, QFile::permissions(paint) | QFileDevice::ExeOwner);
    // The [PaintProgram] section's EFileName points the manager at the script.
    TSealDlg *dialog = manager("[PaintProgram]\nEFileName=" + paint.toUtf8() + "\n");
    fill(dialog, u"李四"_s);
    click(dialog, u"btnAdd"_s);
    auto *image = child<QLabel>(dialog, u"SealImage"_s);

    // "印签调入": a picture file becomes the seal's packed picture and shows.
    prompter.pushOpenFile(writePicture(u"blue.bmp"_s, Qt::blue));
    // The queued file answers the open-file question that 印签调入 asks.
    click(dialog, u"btnLoadFile"_s);
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_EQ(dialog->book().seals().picture(u"李四"_s).pixelColor(2, 2), QColor(Qt::blue));

    // "印签制作": the paint program gets a working copy in the temp folder, which then goes.
    click(dialog, u"act_MakeFile"_s);
    const QStringList seen = QDir(dir.filePath(u"temp"_s)).entryList({u"*.seen"_s}, QDir::Files);
    // Exactly one .seen file in temp, with the picture's 24×16 size, and no .bmp left behind: the
    // program got a working copy, and that copy was then removed.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(QImage(dir.filePath(u"temp/"_s + seen.first())).size(), QSize(24, 16));
    EXPECT_TRUE(QDir(dir.filePath(u"temp"_s)).entryList({u"*.bmp"_s}, QDir::Files).isEmpty());
    EXPECT_EQ(dialog->book().seals().picture(u"李四"_s).size(), QSize(24, 16));

    // "手写板": what is drawn on the pad becomes the picture.
    watchdog.expect([](QWidget *widget) {
        auto *pad = qobject_cast<SignaturePadDlg *>(widget);
        ASSERT_NE(pad, nullptr);
        SignaturePad *surface = pad->pad();
        // The stroke spans 160 pixels across; the picture that results is expected to be between
        // 60 and 120 pixels wide.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(40, 40));
        QTest::mouseMove(surface, QPoint(120, 80));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(200, 60));
        EXPECT_FALSE(surface->isBlank());
        pad->findChild<QPushButton *>(u"btnOK"_s)->click();
    });
    click(dialog, u"actWriteSign"_s);
    EXPECT_EQ(watchdog.pending(), 0);
    const QImage signature = dialog->book().seals().picture(u"李四"_s);
    EXPECT_GT(signature.width(), 60);
    EXPECT_LT(signature.width(), 120);
    // Nothing decoded next to the register.
    EXPECT_EQ(QDir(dir.filePath(u"电子签名"_s)).entryList(QDir::Files), QStringList{u"李四.imgz"_s});
    EXPECT_TRUE(prompter.warned().isEmpty()) << prompter.warned().join(u'\n').toStdString();

    // A pad closed without a signature changes nothing.
    watchdog.expect([](QWidget *widget) { widget->findChild<QPushButton *>(u"btnCancel"_s)->click(); });
    click(dialog, u"actWriteSign"_s);
    EXPECT_EQ(dialog->book().seals().picture(u"李四"_s).size(), signature.size());
}

TEST_F(SealWindowsTest, DeleteThenCloseWithoutConfirmingKeepsTheSeal)
{
    {
        // Seeds the register with seal 甲 before the dialog opens; the inner scope ends the book
        // first.
        SealBook book(dir.path());
        ASSERT_TRUE(book.open());
        ASSERT_TRUE(book.add({u"甲"_s, {}, {}, {}}, {}).isEmpty());
        ASSERT_TRUE(book.commit(prompter));
    }
    TSealDlg *dialog = manager();
    ASSERT_EQ(child<QTableWidget>(dialog, u"lstSeal"_s)->rowCount(), 1);
    // Delete empties the list and the name field, but reject discards the change, so the register
    // still lists 甲.
    click(dialog, u"act_delete"_s);
    EXPECT_EQ(child<QTableWidget>(dialog, u"lstSeal"_s)->rowCount(), 0);
    EXPECT_TRUE(child<QLineEdit>(dialog, u"edtSealName"_s)->text().isEmpty());
    dialog->reject();
    EXPECT_TRUE(registerText().contains(u"Name=\"甲\""_s));
}

TEST_F(SealWindowsTest, DesignerKindsPreviewAndSaving)
{
    TPaintSealFrm designer(prompter);
    designer.show();
    EXPECT_EQ(designer.windowTitle(), u"电子签章程序"_s);
    // The default design previews at 320×320 with a red centre pixel, and SPB_H is disabled.
    const QImage round = designer.previewImage();
    ASSERT_EQ(round.size(), QSize(320, 320));
    EXPECT_EQ(round.pixelColor(160, 160), QColor(Qt::red)) << "the star at the centre";
    EXPECT_FALSE(designer.findChild<QWidget *>(u"SPB_H"_s)->isEnabled());

    // A round seal's height sets its width.
    auto *height = child<QDoubleSpinBox>(&designer, u"PLAN_H"_s);
    // For the round kind, setting the height also sets the width.
    height->setValue(12);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&designer, u"PLAN_W"_s)->value(), 12);

    // Kind index 2 sets the width to 10, switches the style to 自定义, enables SPB_H and changes the
    // preview.
    child<QComboBox>(&designer, u"cbb1"_s)->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(&designer, u"PLAN_W"_s)->value(), 10);
    EXPECT_EQ(child<QComboBox>(&designer, u"CB_Style"_s)->currentText(), u"自定义"_s);
    EXPECT_TRUE(designer.findChild<QWidget *>(u"SPB_H"_s)->isEnabled());
    EXPECT_NE(designer.previewImage(), round);

    // Typing an inscription redraws at once.
    const QImage before = designer.previewImage();
    child<QLineEdit>(&designer, u"SPE_TXT_2"_s)->setText(u"章"_s);
    EXPECT_NE(designer.previewImage(), before);

    // The save path has no extension; the saved file is seal.BMP at 104×104.
    prompter.pushSaveFile(dir.filePath(u"seal"_s));
    child<QPushButton>(&designer, u"btnSave"_s)->click();
    EXPECT_EQ(QImage(dir.filePath(u"seal.BMP"_s)).size(), QSize(104, 104));
    // A GIF keeps a transparent background: the corner pixel has alpha 0.
    EXPECT_TRUE(designer.saveTo(dir.filePath(u"seal.gif"_s)));
    EXPECT_EQ(
        QImage(dir.filePath(u"seal.gif"_s)).convertToFormat(QImage::Format_ARGB32).pixelColor(1, 1).alpha(),
        0);
    // PNG is refused: false is returned, no file is written and one warning is raised.
    EXPECT_FALSE(designer.saveTo(dir.filePath(u"seal.png"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"seal.png"_s)));
    EXPECT_EQ(prompter.warned().size(), 1);
    // Writes a file only when TESSEL_SHOTS is set.
    screenshot(&designer, u"seal-designer"_s);
}

TEST_F(SealWindowsTest, MainWindowOpensTheDesignerAndTheManager)
{
    writeSettings();
    TmainDlg &w = start();
    QAction *paint = w.commands().action(u"act_PaintSeal"_s);
    QAction *manage = w.commands().action(u"act_Signature"_s);
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(manage, nullptr);
    // Command states are read only after idle().
    idle();
    EXPECT_TRUE(paint->isEnabled());
    EXPECT_TRUE(manage->isEnabled());

    // Each handler takes the next window opened. The designer is closed with its close button; in
    // the manager a seal 王五 is added and confirmed, which creates the 电子签名 folder and its
    // register.
    watchdog.expect([](QWidget *dialog) {
        EXPECT_NE(qobject_cast<TPaintSealFrm *>(dialog), nullptr);
        dialog->findChild<QPushButton *>(u"btnClose"_s)->click();
    });
    paint->trigger();
    watchdog.expect([](QWidget *dialog) {
        auto *manager = qobject_cast<TSealDlg *>(dialog);
        ASSERT_NE(manager, nullptr);
        screenshot(manager, u"TSealDlg"_s);
        manager->findChild<QLineEdit *>(u"edtSealName"_s)->setText(u"王五"_s);
        manager->addSeal();
        manager->confirm();
    });
    manage->trigger();
    EXPECT_EQ(watchdog.pending(), 0);
    EXPECT_TRUE(QDir(dir.filePath(u"电子签名"_s)).exists());
    EXPECT_TRUE(registerText().contains(u"王五"_s));
}

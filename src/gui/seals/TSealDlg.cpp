/*
 * Shows the seal register held in m_book as a read-only table, copies the focused row into the
 * form fields and a picture preview, and sends add, modify and remove through the book, which
 * answers with a problem text that is empty on success. Pictures are kept by name in
 * m_book.seals(): drawn in an external paint program on a working bitmap, imported from a file, or
 * taken from the signature pad. m_applying is set while the code moves the table's current row
 * itself, so the row-change handler does not fill the form too early. "确定" commits the book and
 * closes the dialog only when the commit succeeds.
 */
#include "gui/seals/TSealDlg.h"

#include "core/seals/SealName.h"
#include "core/shell/ProcessRunner.h"
#include "core/shell/Prompter.h"
#include "core/table/ExternalTools.h"
#include "gui/seals/SignaturePadDlg.h"
#include "gui/shell/ProgramWaitDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessel {

namespace {

// Creates a child button with an object name, so each button can be looked up by that name.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TSealDlg::TSealDlg(const QString &programDir, const QString &tempDir, const QString &settingIni,
                   Prompter &prompter, QWidget *parent)
    : TBaseDlg(parent), m_book(programDir), m_tempDir(tempDir), m_settingIni(settingIni), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TSealDlg"));
    // The runner's bool result is what makePicture treats as "the paint program could be started".
    m_runner = [this](const QString &program, const QStringList &arguments) {
        return ProgramWaitDialog::run(program, arguments, this);
    };
    setWindowTitle(QStringLiteral("电子印章管理"));
    setHeaderTitle(QStringLiteral("电子印章管理"));

    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName(QStringLiteral("lstSeal"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("印签名称"), QStringLiteral("公司名称"),
                                       QStringLiteral("职务名称"), QStringLiteral("制作时间"),
                                       QStringLiteral("备注")});
    // The table is read-only; all changes go through the form fields and the buttons.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    contentLayout()->addWidget(m_list, 1);

    auto *lower = new QHBoxLayout;
    auto *form = new QFormLayout;
    const auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    m_name = edit(QStringLiteral("edtSealName"));
    m_company = edit(QStringLiteral("edtCompanyName"));
    m_duty = edit(QStringLiteral("edtDutyName"));
    m_password = edit(QStringLiteral("edtPasswd"));
    m_password->setEchoMode(QLineEdit::Password);
    m_remark = edit(QStringLiteral("edtRemark"));
    m_noPassword = new QCheckBox(QStringLiteral("无密码"), this);
    m_noPassword->setObjectName(QStringLiteral("chkNoPasswd"));
    m_noPassword->setToolTip(QStringLiteral("选中后“修改”将取消该印章的密码"));
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_noPassword);
    form->addRow(QStringLiteral("印签名称"), m_name);
    form->addRow(QStringLiteral("公司名称"), m_company);
    form->addRow(QStringLiteral("职务名称"), m_duty);
    form->addRow(QStringLiteral("密   码"), passwordRow);
    form->addRow(QStringLiteral("备    注"), m_remark);
    lower->addLayout(form, 1);

    auto *pictureBox = new QGroupBox(QStringLiteral("印签图象"), this);
    auto *pictureLayout = new QVBoxLayout(pictureBox);
    m_image = new QLabel(pictureBox);
    m_image->setObjectName(QStringLiteral("SealImage"));
    m_image->setFixedSize(180, 150);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setStyleSheet(QStringLiteral("background: white; border: 1px solid #a0a0a0;"));
    pictureLayout->addWidget(m_image);
    lower->addWidget(pictureBox);
    contentLayout()->addLayout(lower);

    auto *buttons = new QHBoxLayout;
    m_make = button(QStringLiteral("印签制作"), QStringLiteral("act_MakeFile"), this);
    m_load = button(QStringLiteral("印签调入"), QStringLiteral("btnLoadFile"), this);
    m_sign = button(QStringLiteral("手写板"), QStringLiteral("actWriteSign"), this);
    m_add = button(QStringLiteral("增加"), QStringLiteral("btnAdd"), this);
    m_edit = button(QStringLiteral("修改"), QStringLiteral("act_edit"), this);
    m_delete = button(QStringLiteral("删除"), QStringLiteral("act_delete"), this);
    m_ok = button(QStringLiteral("确定"), QStringLiteral("btnOK"), this);
    for (QPushButton *b : {m_make, m_load, m_sign, m_add, m_edit, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    contentLayout()->addLayout(buttons);

    connect(m_make, &QPushButton::clicked, this, &TSealDlg::makePicture);
    connect(m_load, &QPushButton::clicked, this, &TSealDlg::loadPicture);
    connect(m_sign, &QPushButton::clicked, this, &TSealDlg::writeSignature);
    connect(m_add, &QPushButton::clicked, this, &TSealDlg::addSeal);
    connect(m_edit, &QPushButton::clicked, this, &TSealDlg::editSeal);
    connect(m_delete, &QPushButton::clicked, this, &TSealDlg::deleteSeal);
    connect(m_ok, &QPushButton::clicked, this, &TSealDlg::confirm);
    connect(m_name, &QLineEdit::textChanged, this, &TSealDlg::updateStates);
    // Checking "无密码" empties and disables the password field, so editSeal never sees typed text
    // together with the checkbox.
    connect(m_noPassword, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_password->clear();
        m_password->setEnabled(!on);
    });
    // Only the new row is taken from the signal. While m_applying is set, the caller fills the
    // form itself once the table is consistent; the button states are updated in every case.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_applying)
            showRow(row);
        updateStates();
    });

    // A failed open with an empty message shows no warning; the list then shows whatever records
    // the book holds.
    if (!m_book.open() && !m_book.loadMessage().isEmpty())
        m_prompter.warn(m_book.loadMessage());
    // The explicit showRow after setCurrentCell also covers an empty register, where no
    // current-cell change fires and showRow(-1) clears the password and picture.
    m_applying = true;
    m_list->setRowCount(int(m_book.records().size()));
    for (int row = 0; row < m_list->rowCount(); ++row)
        refreshRow(row);
    m_applying = false;
    if (m_list->rowCount() > 0)
        m_list->setCurrentCell(0, 0);
    showRow(currentRow());
    updateStates();
    resize(760, 520);
}

// Gives -1 both when the table has no current row and when the row lies outside the book's
// records.
int TSealDlg::currentRow() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_book.records().size() ? row : -1;
}

QString TSealDlg::trimmedName() const
{
    return m_name->text().trimmed();
}

// Passes the texts untrimmed, in the order name, company, duty, remark; the password is handled
// separately by addSeal and editSeal.
SealBook::Fields TSealDlg::fields() const
{
    return {m_name->text(), m_company->text(), m_duty->text(), m_remark->text()};
}

// Replaces all five cells with new items; the table's row count must already cover row, which is
// why addSeal grows the table first.
void TSealDlg::refreshRow(int row)
{
    const SealRecord &record = m_book.records().at(row);
    const QStringList texts{record.name, record.corpName, record.position, record.createTime, record.remark};
    for (int col = 0; col < texts.size(); ++col)
        m_list->setItem(row, col, new QTableWidgetItem(texts.at(col)));
}

// The checkbox and password text are reset before anything loads, so a stored password is never
// shown; only the placeholder tells whether one exists. For row -1 the name, company, duty and
// remark fields keep their text.
void TSealDlg::showRow(int row)
{
    m_image->clear();
    m_noPassword->setChecked(false);
    m_password->clear();
    if (row < 0) {
        m_password->setPlaceholderText(QString());
        return;
    }
    const SealRecord &record = m_book.records().at(row);
    m_name->setText(record.name);
    m_company->setText(record.corpName);
    m_duty->setText(record.position);
    m_remark->setText(record.remark);
    m_password->setPlaceholderText(m_book.hasPassword(row) ? QStringLiteral("已设密码，留空则不修改")
                                                           : QStringLiteral("无密码"));
    showPicture(record.name);
}

// A seal without a picture just leaves the preview blank, while a picture that fails to load gives
// a warning. Pictures are only scaled down to the 180×150 label, keeping proportions: 360×200
// becomes 180×100, and smaller ones are shown at their own size.
void TSealDlg::showPicture(const QString &name)
{
    m_image->clear();
    if (!m_book.seals().hasPicture(name))
        return;
    QString error;
    const QImage picture = m_book.seals().picture(name, &error);
    if (picture.isNull()) {
        m_prompter.warn(error);
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(picture);
    if (pixmap.width() > m_image->width() || pixmap.height() > m_image->height())
        pixmap = pixmap.scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_image->setPixmap(pixmap);
}

// Edit and delete need a focused row. The picture buttons need a non-blank name, because pictures
// are stored under the typed name, not under the row. Add stays enabled.
void TSealDlg::updateStates()
{
    const bool focused = currentRow() >= 0;
    m_edit->setEnabled(focused);
    m_delete->setEnabled(focused);
    const bool named = !trimmedName().isEmpty();
    m_make->setEnabled(named);
    m_sign->setEnabled(named);
    m_load->setEnabled(named);
}

// On a problem the form is left as typed so it can be corrected. On success the book has appended
// the record, so the new row is the last one.
void TSealDlg::addSeal()
{
    const QString problem = m_book.add(fields(), m_password->text());
    if (!problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    // For example, a book that held 3 records now holds 4, so row is 3 and the table grows to 4
    // rows.
    const int row = int(m_book.records().size()) - 1;
    m_applying = true;
    m_list->setRowCount(row + 1);
    refreshRow(row);
    m_list->setCurrentCell(row, 0);
    m_applying = false;
    showRow(row);
    updateStates();
}

void TSealDlg::editSeal()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The checkbox wins over typed text; with neither, the default-constructed edit is passed
    // unchanged.
    SealBook::PasswordEdit password;
    if (m_noPassword->isChecked())
        password.mode = SealBook::PasswordEdit::Clear;
    else if (!m_password->text().isEmpty())
        password = {SealBook::PasswordEdit::Replace, m_password->text()};
    const QString problem = m_book.modify(row, fields(), password);
    if (!problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    // showRow afterwards clears the typed password and resets the placeholder from the new stored
    // state.
    refreshRow(row);
    showRow(row);
}

void TSealDlg::deleteSeal()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString problem = m_book.remove(row);
    if (!problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    // The row is removed under m_applying so that the neighbouring row becoming current is not
    // loaded into the form; the form is then emptied instead.
    m_applying = true;
    m_list->removeRow(row);
    m_applying = false;
    for (QLineEdit *edit : {m_name, m_company, m_duty, m_password, m_remark})
        edit->clear();
    m_password->setPlaceholderText(QString());
    m_image->clear();
    updateStates();
}

// The name is checked before any file is touched. The working bitmap is deleted when no paint
// program is configured or it cannot be started. After a successful run the bitmap is handed to
// adoptWorkingBitmap to become the seal's picture.
void TSealDlg::makePicture()
{
    const QString name = trimmedName();
    if (const QString problem = SealName::check(name); !problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    QString error;
    const QString bitmap = m_book.seals().prepareWorkingBitmap(name, m_tempDir, &error);
    if (bitmap.isEmpty()) {
        m_prompter.warn(error);
        return;
    }
    // The paint command is built from the settings file on each call, with the working bitmap as
    // its file.
    const ExternalTools::Command paint = ExternalTools(m_settingIni).paintProgram(bitmap);
    if (!paint.isValid()) {
        QFile::remove(bitmap);
        m_prompter.warn(QStringLiteral("未找到画图程序"));
        return;
    }
    const bool ran = m_runner(paint.program, paint.arguments);
    if (!ran) {
        QFile::remove(bitmap);
        m_prompter.warn(QStringLiteral("无法启动画图程序：%1").arg(paint.program));
        return;
    }
    if (!m_book.seals().adoptWorkingBitmap(name, bitmap, &error)) {
        m_prompter.warn(error);
        return;
    }
    showPicture(name);
}

void TSealDlg::loadPicture()
{
    const QString name = trimmedName();
    if (const QString problem = SealName::check(name); !problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    // The picker opens in the seals folder and offers .imgz and .bmp files; cancelling returns an
    // empty path and nothing changes.
    const QString file = m_prompter.pickOpenFile(QStringLiteral("印签调入"), m_book.seals().folder(),
                                                 QStringLiteral("电子签章|*.imgz;*.bmp"));
    if (file.isEmpty())
        return;
    QString error;
    if (!m_book.seals().importPicture(name, file, &error)) {
        m_prompter.warn(error);
        return;
    }
    showPicture(name);
}

// A null image gives false without a warning; otherwise the picture is stored under the trimmed
// name and shown.
bool TSealDlg::storeSignature(const QImage &signature)
{
    if (signature.isNull())
        return false;
    QString error;
    if (!m_book.seals().storePicture(trimmedName(), signature, &error)) {
        m_prompter.warn(error);
        return false;
    }
    showPicture(trimmedName());
    return true;
}

void TSealDlg::writeSignature()
{
    // The name is checked before the pad opens, so a signature is never drawn for a name that
    // could not be stored.
    if (const QString problem = SealName::check(trimmedName()); !problem.isEmpty()) {
        m_prompter.warn(problem);
        return;
    }
    storeSignature(SignaturePadDlg::getSignature(this));
}

void TSealDlg::confirm()
{
    // commit reports its own problems through the prompter; on failure the dialog stays open with
    // its edits.
    if (m_book.commit(m_prompter))
        accept();
}

} // namespace tessel

/*
 * Implements an interactive seal designer. Helper lambdas build each control and register a reader
 * that copies its value into a SealParameters field through a member pointer. They also register a
 * writer that copies the field back, and connect the control's change signal to redraw().
 * parameters() runs every reader, and writeControls() runs every writer with m_loading set, so
 * filling many controls triggers no per-control redraws. chooseKind() applies a kind's preset.
 * redraw() renders the preview and enables only the controls that matter for the current settings.
 * save() stores the full-size picture.
 */
#include "gui/seals/TPaintSealFrm.h"

#include "core/seals/SealPainter.h"
#include "core/seals/SealPictureFile.h"
#include "core/seals/SealPresets.h"
#include "core/shell/Prompter.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessel {

namespace {

const QString Star = QStringLiteral("五星");
const QString Custom = QStringLiteral("自定义");
const QString OnArc = QStringLiteral("环排");
const QString InRow = QStringLiteral("平排");

// Five common Chinese faces come first, then every installed family not already listed, so those
// five stay at the top even if a face is missing.
QStringList fontNames()
{
    QStringList names{QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
                      QStringLiteral("仿宋"), QStringLiteral("隶书")};
    for (const QString &family : QFontDatabase::families())
        if (!names.contains(family))
            names << family;
    return names;
}

} // namespace

TPaintSealFrm::TPaintSealFrm(Prompter &prompter, QWidget *parent) : TBaseDlg(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TPaintSealFrm"));
    setWindowTitle(QStringLiteral("电子签章程序"));
    setHeaderTitle(QStringLiteral("电子签章程序"));

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *kindRow = new QHBoxLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbb1"));
    m_kind->addItems(SealPresets::kindNames());
    kindRow->addWidget(new QLabel(QStringLiteral("印章类型："), this));
    kindRow->addWidget(m_kind, 1);
    left->addLayout(kindRow);
    m_view = new QLabel(this);
    m_view->setObjectName(QStringLiteral("Preview"));
    m_view->setFixedSize(SealPainter::CanvasSize, SealPainter::CanvasSize);
    m_view->setStyleSheet(QStringLiteral("border: 1px solid #a0a0a0;"));
    left->addWidget(m_view);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    left->addLayout(buttons);
    left->addStretch();
    body->addLayout(left);

    auto *groups = new QGridLayout;
    body->addLayout(groups, 1);
    contentLayout()->addLayout(body);

    // group() repoints this form, so every helper call adds its row to the most recently created
    // group; call order sets which box a control lands in.
    QFormLayout *form = nullptr;
    const auto group = [&](const QString &title, int row, int col) {
        auto *box = new QGroupBox(title, this);
        form = new QFormLayout(box);
        groups->addWidget(box, row, col);
    };
    const auto real = [&](const QString &name, const QString &caption, double SealParameters::*member,
                          double minimum, double maximum) {
        auto *spin = new QDoubleSpinBox(this);
        spin->setObjectName(name);
        spin->setDecimals(2);
        spin->setSingleStep(0.1);
        spin->setRange(minimum, maximum);
        form->addRow(caption, spin);
        // The readers and writers run in creation order, and the control pointers are copied into
        // them.
        m_readers << [spin, member](SealParameters &p) { p.*member = spin->value(); };
        m_writers << [spin, member](const SealParameters &p) { spin->setValue(p.*member); };
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TPaintSealFrm::redraw);
        return spin;
    };
    const auto whole = [&](const QString &name, const QString &caption, int SealParameters::*member,
                           int minimum, int maximum) {
        auto *spin = new QSpinBox(this);
        spin->setObjectName(name);
        spin->setRange(minimum, maximum);
        form->addRow(caption, spin);
        m_readers << [spin, member](SealParameters &p) { p.*member = spin->value(); };
        m_writers << [spin, member](const SealParameters &p) { spin->setValue(p.*member); };
        connect(spin, &QSpinBox::valueChanged, this, &TPaintSealFrm::redraw);
    };
    const auto text = [&](const QString &name, const QString &caption, QString SealParameters::*member) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        form->addRow(caption, edit);
        m_readers << [edit, member](SealParameters &p) { p.*member = edit->text(); };
        m_writers << [edit, member](const SealParameters &p) { edit->setText(p.*member); };
        connect(edit, &QLineEdit::textChanged, this, &TPaintSealFrm::redraw);
    };
    const auto font = [&](const QString &name, QString SealParameters::*member) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->addItems(fontNames());
        form->addRow(QStringLiteral("字体："), box);
        m_readers << [box, member](SealParameters &p) { p.*member = box->currentText(); };
        m_writers << [box, member](const SealParameters &p) { box->setCurrentText(p.*member); };
        connect(box, &QComboBox::currentTextChanged, this, &TPaintSealFrm::redraw);
    };
    const auto arrangement = [&](const QString &name, bool SealParameters::*member) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems({OnArc, InRow});
        form->addRow(QStringLiteral("排列："), box);
        m_readers << [box, member](SealParameters &p) { p.*member = box->currentIndex() == 0; };
        m_writers << [box, member](const SealParameters &p) { box->setCurrentIndex(p.*member ? 0 : 1); };
        connect(box, &QComboBox::currentIndexChanged, this, &TPaintSealFrm::redraw);
        return box;
    };

    using P = SealParameters;
    group(QStringLiteral("外框"), 0, 0);
    real(QStringLiteral("SPE_W"), QStringLiteral("线宽："), &P::outlineWidth, 0, 20);
    QDoubleSpinBox *planHeight = real(QStringLiteral("PLAN_H"), QStringLiteral("高度："), &P::height, 1, 30);
    real(QStringLiteral("PLAN_W"), QStringLiteral("宽度："), &P::width, 1, 30);
    // Changing the width here triggers its own redraw, on top of the height's.
    connect(planHeight, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // A round seal stays round: its height sets its width.
        if (!m_loading && m_kind->currentIndex() == SealParameters::Circle)
            findChild<QDoubleSpinBox *>(QStringLiteral("PLAN_W"))->setValue(value);
    });

    group(QStringLiteral("中心图案"), 1, 0);
    m_centre = new QComboBox(this);
    m_centre->setObjectName(QStringLiteral("CB_Style"));
    m_centre->addItems({Star, Custom});
    form->addRow(QStringLiteral("类型："), m_centre);
    // Index 0 of this combo means the star, and index 1 a custom picture.
    m_readers << [this](SealParameters &p) { p.star = m_centre->currentIndex() == 0; };
    m_writers << [this](const SealParameters &p) { m_centre->setCurrentIndex(p.star ? 0 : 1); };
    // Choosing the custom picture asks for a file, except while controls are being filled; a
    // cancelled pick keeps the previous picture.
    connect(m_centre, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && index == 1)
            loadCentrePicture();
        redraw();
    });
    real(QStringLiteral("SPE_Star"), QStringLiteral("半径："), &P::starRadius, 0, 150);
    real(QStringLiteral("SPB_H"), QStringLiteral("高度："), &P::pictureHeight, 0, 30);
    real(QStringLiteral("SPB_W"), QStringLiteral("宽度："), &P::pictureWidth, 0, 30);
    real(QStringLiteral("SPB_L"), QStringLiteral("右移："), &P::pictureLeft, -30, 30);
    real(QStringLiteral("SPB_T"), QStringLiteral("下移："), &P::pictureTop, -30, 30);

    group(QStringLiteral("印章正文"), 0, 1);
    font(QStringLiteral("FontD"), &P::mainFont);
    text(QStringLiteral("LE_TXT"), QStringLiteral("内容："), &P::mainText);
    real(QStringLiteral("SPE_F_H"), QStringLiteral("字高："), &P::mainHeight, 0, 30);
    real(QStringLiteral("SPE_F_W"), QStringLiteral("字宽："), &P::mainWidth, 0, 30);
    real(QStringLiteral("SPE_F_R"), QStringLiteral("半径："), &P::mainRadius, 0, 30);
    whole(QStringLiteral("SPE_F_B"), QStringLiteral("加粗："), &P::mainBold, 0, 100);
    whole(QStringLiteral("SPE_JD"), QStringLiteral("角度："), &P::mainAngle, 0, 360);
    m_mainStyle = arrangement(QStringLiteral("CB_F1_Style"), &P::mainArc);
    real(QStringLiteral("F1_L"), QStringLiteral("右移："), &P::mainLeft, -30, 30);
    real(QStringLiteral("F1_T"), QStringLiteral("下移："), &P::mainTop, -30, 30);

    group(QStringLiteral("附文1"), 1, 1);
    font(QStringLiteral("FontD2"), &P::font2);
    text(QStringLiteral("SPE_TXT_2"), QStringLiteral("内容："), &P::text2);
    real(QStringLiteral("SPE_F2_H"), QStringLiteral("字高："), &P::height2, 0, 30);
    real(QStringLiteral("SPE_F2_W"), QStringLiteral("字宽："), &P::width2, 0, 30);
    real(QStringLiteral("SPE_F2_L"), QStringLiteral("水平："), &P::left2, -30, 30);
    real(QStringLiteral("SPE_F2_T"), QStringLiteral("垂直："), &P::top2, -30, 30);
    real(QStringLiteral("SPE_F2_XW"), QStringLiteral("宽度："), &P::rowWidth2, 0, 30);

    group(QStringLiteral("附文2"), 0, 2);
    font(QStringLiteral("Font_CODE"), &P::codeFont);
    text(QStringLiteral("TXT_Code"), QStringLiteral("内容："), &P::codeText);
    real(QStringLiteral("Code_H"), QStringLiteral("字高："), &P::codeHeight, 0, 30);
    real(QStringLiteral("Code_W"), QStringLiteral("字宽："), &P::codeWidth, 0, 30);
    real(QStringLiteral("Code_R"), QStringLiteral("半径："), &P::codeRadius, 0, 30);
    whole(QStringLiteral("Code_WT"), QStringLiteral("加粗："), &P::codeBold, 0, 100);
    whole(QStringLiteral("Code_JD"), QStringLiteral("角度："), &P::codeAngle, 0, 360);
    m_codeStyle = arrangement(QStringLiteral("Code_Style"), &P::codeArc);
    real(QStringLiteral("Code_L"), QStringLiteral("水平："), &P::codeLeft, -30, 30);
    real(QStringLiteral("Code_T"), QStringLiteral("垂直："), &P::codeTop, -30, 30);

    connect(m_kind, &QComboBox::currentIndexChanged, this, &TPaintSealFrm::chooseKind);
    connect(save, &QPushButton::clicked, this, &TPaintSealFrm::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog starts with the round kind's preset in every control.
    chooseKind(SealParameters::Circle);
}

double TPaintSealFrm::dpi() const
{
    // Falls back to 96 when the widget reports no positive logical DPI.
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

SealParameters TPaintSealFrm::parameters() const
{
    SealParameters p;
    // The combo's index is used as the kind, so the order of SealPresets::kindNames() must match
    // the SealParameters kind values that are compared against it.
    p.kind = m_kind->currentIndex();
    for (const auto &read : m_readers)
        read(p);
    // The picture is not held by any control, so it is added separately from m_picture.
    p.picture = m_picture;
    return p;
}

void TPaintSealFrm::writeControls(const SealParameters &parameters)
{
    // While m_loading is set, redraw(), the round-seal width link and the centre-picture file
    // prompt all stay inactive.
    m_loading = true;
    for (const auto &write : m_writers)
        write(parameters);
    m_loading = false;
}

void TPaintSealFrm::chooseKind(int kind)
{
    // The preset is applied on top of the current control values.
    SealParameters p = parameters();
    SealPresets::choose(kind, p);
    // The picture that SealPresets::choose sets is kept, so later reads of parameters() carry it.
    m_picture = p.picture;
    // This matters only for direct calls such as the constructor's; when the combo itself changed,
    // the index already matches.
    if (m_kind->currentIndex() != kind) {
        m_loading = true;
        m_kind->setCurrentIndex(kind);
        m_loading = false;
    }
    writeControls(p);
    // This runs once, after m_loading is cleared, so the whole preset produces a single preview.
    redraw();
}

void TPaintSealFrm::updateEnabled(const SealParameters &p)
{
    // Controls are found by object name, and a name with no widget is skipped.
    const auto enable = [this](const char16_t *name, bool on) {
        if (QWidget *w = findChild<QWidget *>(QString::fromUtf16(name)))
            w->setEnabled(on);
    };
    enable(u"SPE_Star", p.star);
    for (const char16_t *name : {u"SPB_H", u"SPB_W", u"SPB_L", u"SPB_T"})
        enable(name, !p.star);
    enable(u"SPE_JD", p.mainArc);
    enable(u"SPE_F_R", p.mainArc);
    // Only the round kinds put the second inscription on an arc; the others draw it as a row.
    const bool codeOnArc =
        p.codeArc && (p.kind == SealParameters::Circle || p.kind == SealParameters::Ellipse);
    enable(u"Code_JD", codeOnArc);
    enable(u"Code_R", codeOnArc);
    enable(u"Code_L", !codeOnArc);
    enable(u"Code_T", !codeOnArc);
    // The main inscription's offsets are enabled only for the diamond kind.
    enable(u"F1_L", p.kind == SealParameters::Diamond);
    enable(u"F1_T", p.kind == SealParameters::Diamond);
}

void TPaintSealFrm::redraw()
{
    if (m_loading)
        return;
    const SealParameters p = parameters();
    updateEnabled(p);
    // m_preview is kept because saveTo() reads a pixel colour from it.
    m_preview = SealPainter(p, dpi()).preview();
    m_view->setPixmap(QPixmap::fromImage(m_preview));
}

void TPaintSealFrm::loadCentrePicture()
{
    // The filter uses "label|patterns" pairs, as the Prompter call takes them.
    const QString file = m_prompter.pickOpenFile(
        QStringLiteral("图符"), QString(),
        QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"));
    if (file.isEmpty())
        return;
    QImageReader reader(file);
    // A file that cannot be read leaves m_picture null and names the reader's error; the caller's
    // redraw follows either way.
    m_picture = reader.read();
    if (m_picture.isNull())
        m_prompter.warn(QStringLiteral("无法读取图片：%1（%2）").arg(file, reader.errorString()));
}

bool TPaintSealFrm::saveTo(const QString &path)
{
    QString error;
    // The saved image is SealPainter::picture(), not the on-screen preview, rendered at the same
    // DPI. The colour of the preview's pixel (1,1) is passed along with it.
    if (!SealPictureFile::save(SealPainter(parameters(), dpi()).picture(), path, m_preview.pixelColor(1, 1),
                               false, &error)) {
        m_prompter.warn(error);
        return false;
    }
    return true;
}

void TPaintSealFrm::save()
{
    QString path = m_prompter.pickSaveFile(
        QStringLiteral("保存"), QString(),
        QStringLiteral("位图(*.BMP)|*.BMP|JPG图像(*.JPG)|*.JPG|GIF图像(*.GIF)|*.GIF"));
    if (path.isEmpty())
        return;
    // A path without a suffix gets ".BMP": for example "seal" becomes "seal.BMP", while "seal.jpg"
    // is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".BMP");
    // The result is not needed here, because saveTo() has already warned on failure.
    saveTo(path);
}

} // namespace tessel

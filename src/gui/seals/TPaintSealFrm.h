#pragma once

#include "core/seals/SealParameters.h"
#include "gui/shell/TBaseDlg.h"

#include <QImage>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;

namespace tessel {

class Prompter;

/**
 * "电子签章程序": the seal designer. The fields hold the parameters, every change redraws the
 * preview through SealPainter, and "保存" writes the seal as BMP, JPG or GIF.
 */
class TPaintSealFrm : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TPaintSealFrm(Prompter &prompter, QWidget *parent = nullptr);

    SealParameters parameters() const;
    QImage previewImage() const { return m_preview; }
    double dpi() const;

    // Sets the kind's centre figure and preset table, then redraws.
    void chooseKind(int kind);
    // Writes the seal picture to path by its extension; false (told) when nothing was written.
    bool saveTo(const QString &path);
    // "保存": asks for the file, then saveTo().
    void save();
    void redraw();

private:
    void writeControls(const SealParameters &parameters);
    void loadCentrePicture();
    void updateEnabled(const SealParameters &parameters);

    Prompter &m_prompter;
    QComboBox *m_kind = nullptr;
    QComboBox *m_centre = nullptr;
    QComboBox *m_mainStyle = nullptr;
    QComboBox *m_codeStyle = nullptr;
    QLabel *m_view = nullptr;
    QImage m_picture;
    QImage m_preview;
    bool m_loading = false;
    // Field bindings: each reads its control into the parameters and writes it back.
    QList<std::function<void(SealParameters &)>> m_readers;
    QList<std::function<void(const SealParameters &)>> m_writers;
};

} // namespace tessel

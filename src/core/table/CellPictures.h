#pragma once

#include "core/shell/ProcessRunner.h"
#include "core/workbook/CellPos.h"
#include "core/workbook/CellRange.h"

#include <QImage>
#include <QString>

namespace tessel {

class ExternalTools;
class Prompter;
class Workbook;

/**
 * The pictures of the table editor, on a workbook: cell pictures (symbols, fitted pictures, the
 * hand-drawn strike line, the paint program's picture) and floating pictures (pasted bitmaps,
 * screenshots, seals) anchored at a cell. Each command is one undo step and returns whether it
 * placed a picture, so the caller can clear the numbering cells of pictures afterwards.
 */
class CellPictures
{
public:
    // A floating picture at the cell, named "img" + its image index, as large as the picture plus
    // `extra` pixels each way.
    static bool addFloating(Workbook &workbook, int sheet, CellPos at, int imageIndex, int extra = 0);
    // The picture (encoded bytes) added to the workbook and floated at the cell.
    static bool addFloatingImage(Workbook &workbook, int sheet, CellPos at, const QImage &image,
                                 int extra = 0);
    // Removes every floating picture of the sheet; the number removed.
    static int clearFloating(Workbook &workbook, int sheet);

    // △ □ ○: the picture file becomes the cell's picture (fitted, centred). False when the file is
    // missing or no picture.
    static bool setSymbol(Workbook &workbook, int sheet, CellPos at, const QString &path);
    // 插入图片: merges the range and fits the picture centred into it. False (nothing changed)
    // when the file is no picture.
    static bool insertFitted(Workbook &workbook, int sheet, const CellRange &range, const QString &path);
    // 画删除线: the drawn picture replaces the cell's picture at its own size, from the top left.
    static bool setStrikeLine(Workbook &workbook, int sheet, CellPos at, const QImage &drawn);
    // The cell's merged range as it prints (no grid lines or selection), at least 4 × 4 pixels:
    // what the strike line is drawn over.
    static QImage renderCell(const Workbook &workbook, int sheet, CellPos at);

    // 画图程序: the cell's picture (a blank 350 × 170 one when it has none) goes to `scratchFile`,
    // the paint program edits it, and the edited file replaces the picture. "未找到画图程序" when
    // no paint program is installed. True when the cell's picture was edited.
    static bool editInPaintProgram(Workbook &workbook, int sheet, CellPos at, const QString &scratchFile,
                                   const ExternalTools &tools, const ProgramRunner &run, Prompter &prompter,
                                   bool *pictureAdded = nullptr);
};

} // namespace tessel

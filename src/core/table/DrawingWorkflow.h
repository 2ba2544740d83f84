#pragma once

#include "core/shell/ProcessRunner.h"
#include "core/table/ExternalTools.h"
#include "core/workbook/CellPos.h"

#include <QString>
#include <QStringList>

namespace tessel {

class DbConnection;
class Prompter;
class Workbook;

/**
 * The drawings of the table editor's AutoCAD menu on the shown document: a blank drawing, an
 * imported one, editing and exporting the drawing behind a cell. The drawing file is kept in the
 * project (DrawingStore) and shown in the cell as a picture rendered by the configured converter;
 * the CAD editor and the converter run through the given ProgramRunner, which waits for them.
 *
 * Scratch files go to the temp folder and are removed afterwards. Failures are told through the
 * Prompter ("无法启动AutoCAD!", the set-up messages of ExternalTools::checkCad).
 */
class DrawingWorkflow
{
public:
    struct Cell
    {
        Workbook &workbook;
        QString nodeId;
        int sheet = 0;
        CellPos at;
    };

    DrawingWorkflow(DbConnection &db, const ExternalTools &tools, QString tempDir, Prompter &prompter,
                    ProgramRunner run);

    // "空白图形": the blank drawing (`blankDrawing`, "BackDwg.dwg" of the special-picture folder)
    // opened in the CAD editor for the cell.
    bool blank(const Cell &cell, const QString &blankDrawing);
    // "导入图片": a drawing file the user picks (starting in `folder`).
    bool import(const Cell &cell, const QString &folder);
    // "编辑图片": the cell's stored drawing opened in the CAD editor.
    bool edit(const Cell &cell);
    // "导出图片": the cell's stored drawing written where the user says (as .dwg).
    bool exportTo(const Cell &cell, const QString &folder);

    // The image index the last drawing was placed at; -1 before any.
    int imageIndex() const { return m_imageIndex; }
    // "sheet,col,row" of every drawing record created by this workflow.
    const QStringList &createdRecords() const { return m_created; }
    // True when the last command placed a new picture in a cell.
    bool pictureAdded() const { return m_pictureAdded; }

private:
    bool ready();
    bool failed();
    QString scratch(const QString &name) const;
    QString render(const Cell &cell, const QString &drawing);
    bool place(const Cell &cell, const QString &image, bool replace);
    bool storeDrawing(const Cell &cell, const QString &drawing);
    bool editCopy(const Cell &cell, const QString &copy);

    DbConnection &m_db;
    const ExternalTools &m_tools;
    QString m_tempDir;
    Prompter &m_prompter;
    ProgramRunner m_run;
    int m_imageIndex = -1;
    bool m_pictureAdded = false;
    QStringList m_created;
};

} // namespace tessel

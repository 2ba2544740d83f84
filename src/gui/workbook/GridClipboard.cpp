/*
 * Keeps the last copied block in program-wide storage and marks the system clipboard with a fresh
 * token, so a later paste can tell whether the clipboard still holds that block. put stores the
 * block and its token together, and ownBlock compares the clipboard's token with the stored one
 * before handing the block back.
 */
#include "gui/workbook/GridClipboard.h"

#include "core/shell/ShellUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tessel {

namespace {
struct Stored
{
    CellBlock block;
    QByteArray token;
};
// This function-local static holds one stored block for the whole program, replaced by each put.
Stored &stored()
{
    static Stored s;
    return s;
}
} // namespace

QString GridClipboard::mimeType()
{
    return QStringLiteral("application/x-tessel-cells");
}

void GridClipboard::put(const CellBlock &block)
{
    stored().block = block;
    // A new id for each copy means an earlier copy of this program's own block no longer matches.
    stored().token = ShellUtils::newId().toLatin1();
    auto *mime = new QMimeData;
    mime->setText(block.toPlainText());
    mime->setData(mimeType(), stored().token);
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool GridClipboard::ownBlock(CellBlock *block)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // The empty-token check covers the time before any put: a clipboard without this format also
    // gives empty data, which would otherwise match.
    if (!mime || stored().token.isEmpty() || mime->data(mimeType()) != stored().token)
        return false;
    *block = stored().block;
    return true;
}

} // namespace tessel

#pragma once

#include "core/shell/FilePacker.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QStringList>

#include <gtest/gtest.h>

namespace tessel::test {

// The bytes of a packed file (".tech", ".imgz") holding content.
inline QByteArray packedBytes(const QByteArray &content)
{
    QBuffer in;
    in.setData(content);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(FilePacker::pack(in, out));
    return out.data();
}

// Every path below folder, relative and sorted, hidden ones included; links are listed, not
// followed. Shows what an operation left behind.
inline QStringList everythingBelow(const QString &folder)
{
    QStringList list;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        list << QDir(folder).relativeFilePath(it.next());
    list.sort();
    return list;
}

} // namespace tessel::test

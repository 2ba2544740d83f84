#pragma once

// GoogleTest printers for Qt value types, so a failed EXPECT_EQ shows readable text instead of
// raw bytes. Include in the test file before the first assertion on such a type.

#include <QByteArray>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *out << '}';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << "QByteArray(" << bytes.size() << " bytes: " << bytes.left(200).toHex(' ').toStdString()
         << (bytes.size() > 200 ? " ...)" : ")");
}

inline void PrintTo(const QKeySequence &keys, std::ostream *out)
{
    *out << "QKeySequence(\"" << keys.toString(QKeySequence::PortableText).toStdString() << "\")";
}

#pragma once

#include "core/exchange/JetSource.h"

#include <QByteArray>

#include <memory>

namespace tessel {

/**
 * A Jet (Access) database file read through mdbtools' libmdb: Jet 3 and Jet 4 pages, Jet 4
 * Unicode compression, memo and long binary values over several pages. Jet 3 stores text in the
 * writer's ANSI code page; the files this program meets come from Chinese systems, so Jet 3 text
 * is decoded as GBK unless another code page is given. A database password does not guard the
 * pages, so none is needed. Read-only; a damaged file fails with a text, never half-read.
 */
class JetFile : public JetSource
{
public:
    JetFile();
    ~JetFile() override;
    JetFile(const JetFile &) = delete;
    JetFile &operator=(const JetFile &) = delete;

    bool open(const QString &path, const QByteArray &jet3CodePage = QByteArrayLiteral("GBK"));
    void close();
    bool isOpen() const;
    QString lastError() const { return m_error; }
    // 3 or 4; 0 when nothing is open.
    int jetVersion() const;

    // The user tables, in catalog order.
    QStringList tables() const override;
    bool read(const QString &table, Table &out, QString *error = nullptr) const override;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_error;
};

} // namespace tessel

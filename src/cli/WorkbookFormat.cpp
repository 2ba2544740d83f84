/*
 * Keeps a registry from a lowercase extension to a format object. The constructor enters each
 * instance, forPath looks up a path's suffix, and the two list functions filter by whether a
 * reader or a writer is set. A later format with the same extension replaces the earlier entry.
 * The lists come in the map's sorted key order.
 */
#include "WorkbookFormat.h"

#include <QFileInfo>

#include <map>

namespace tessel::cli {

namespace {
std::map<QString, const WorkbookFormat *> &registry()
{
    // A function-local static, so the map exists before a static WorkbookFormat in any file
    // registers itself.
    static std::map<QString, const WorkbookFormat *> formats;
    return formats;
}
} // namespace

WorkbookFormat::WorkbookFormat(QString extension, Reader reader, Writer writer)
    : m_extension(extension.toLower()), m_reader(std::move(reader)), m_writer(std::move(writer))
{
    // Only the pointer is stored, so the format object must outlive every lookup, as static
    // instances do.
    registry()[m_extension] = this;
}

const WorkbookFormat *WorkbookFormat::forPath(const QString &path)
{
    // suffix() is the text after the last dot, so "a.tar.CLL" looks up "cll".
    const auto it = registry().find(QFileInfo(path).suffix().toLower());
    return it == registry().end() ? nullptr : it->second;
}

QStringList WorkbookFormat::readableExtensions()
{
    QStringList list;
    for (const auto &[extension, format] : registry())
        if (format->canRead())
            list << extension;
    return list;
}

QStringList WorkbookFormat::writableExtensions()
{
    QStringList list;
    for (const auto &[extension, format] : registry())
        if (format->canWrite())
            list << extension;
    return list;
}

} // namespace tessel::cli

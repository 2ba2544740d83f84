#pragma once

#include "CliVerb.h"
#include "core/store/NodeRow.h"

#include <QString>

#include <optional>

namespace tessel {
class DbConnection;
class ProjectDocument;
} // namespace tessel

namespace tessel::cli {

/** How the command line names a node: an identifier or a position code, said why when it fails. */
namespace CliNodes {

// The template or table the user named; nothing after saying why.
std::optional<NodeRow> templateOrTable(const DbConnection &db, const QString &name, CliIo &io);
// Shows the named node in the document as the editor does; false after saying why.
bool show(ProjectDocument &document, const QString &name, CliIo &io);

} // namespace CliNodes

} // namespace tessel::cli

/*
 * Loads a form's JSON description, lets the caller's overrides replace its top-level keys, then
 * hands it to the lot or grid layout and keeps the resulting sheet alongside the description.
 * readJson is the shared reader, and it reports each failure with the file path.
 */
#include "FormFile.h"

#include "GridFormLayout.h"
#include "LotFormLayout.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace tessel {

bool FormFile::readJson(const QString &path, QJsonObject *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"%1: %2"_s.arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A file that parses but holds an array or a scalar at the top also fails here.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = u"%1: %2 at offset %3"_s.arg(path, parseError.errorString()).arg(parseError.offset);
        return false;
    }
    *out = document.object();
    return true;
}

bool FormFile::load(const QString &path, const QJsonObject &overrides, QString *error)
{
    if (!readJson(path, &m_description, error))
        return false;
    // Each override replaces a whole top-level key; nested objects are not merged.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        m_description.insert(it.key(), it.value());
    m_lot = m_description.value("layout"_L1).toString() == "lot"_L1;
    QString reason;
    m_sheet =
        m_lot ? LotFormLayout::build(m_description, &reason) : GridFormLayout::build(m_description, &reason);
    // On failure m_sheet stays null, so sheet() may only be used after load returned true.
    if (!m_sheet)
        *error = u"%1: %2"_s.arg(path, reason);
    return m_sheet != nullptr;
}

} // namespace tessel

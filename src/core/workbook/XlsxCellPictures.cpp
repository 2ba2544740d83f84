/*
 * Maps a cell's value-metadata number to the package path of the picture shown in that cell by
 * following a chain of workbook parts. sheetMetadata gives each number a rich value index.
 * rdRichValueStructure says which key of each structure holds the local image identifier, and
 * rdRichValue gives, for each rich value, the relation index stored under that key. richValueRel
 * lists relationship ids in order, and that part's own relationships resolve an id to a target. A
 * link that is missing or out of range anywhere in the chain just leaves that number out of the
 * result.
 */
#include "core/workbook/XlsxCellPictures.h"

#include <QList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// Returns the first internal relationship whose type equals the given one, ignoring case, and
// whose part can be read. When there is none it returns an empty array, from which the parsers
// below collect nothing.
QByteArray partOfType(const XlsxPackage &package, const QHash<QString, XlsxPackage::Relationship> &rels,
                      const QString &type, QString *name = nullptr)
{
    for (const XlsxPackage::Relationship &rel : rels) {
        if (rel.type.compare(type, Qt::CaseInsensitive) != 0 || rel.external)
            continue;
        QByteArray bytes;
        QString ignored;
        if (package.read(rel.target, &bytes, &ignored)) {
            if (name)
                *name = rel.target;
            return bytes;
        }
    }
    return {};
}

// vm (1-based) -> rich value index, through valueMetadata and the XLRICHVALUE future metadata.
QHash<int, int> richValueIndexes(const QByteArray &metadata)
{
    QXmlStreamReader xml(metadata);
    QStringList typeNames;
    QHash<QString, QList<int>> future; // future metadata name -> rich value index per block
    QList<std::pair<int, int>> values; // per value block: (type, index into that type's blocks)
    QString futureName;
    bool inValueMetadata = false;
    // Collects the metadataType names in order, the rvb indexes of each named futureMetadata
    // block, and each rc inside valueMetadata as its (t, v) pair.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"metadataType")
                typeNames.append(XlsxPackage::attribute(xml, u"name").toString());
            else if (name == u"futureMetadata")
                futureName = XlsxPackage::attribute(xml, u"name").toString();
            else if (name == u"rvb" && !futureName.isEmpty())
                future[futureName].append(XlsxPackage::attribute(xml, u"i").toInt());
            else if (name == u"valueMetadata")
                inValueMetadata = true;
            else if (name == u"rc" && inValueMetadata)
                values.append({XlsxPackage::attribute(xml, u"t").toInt(), XlsxPackage::attribute(xml, u"v").toInt()});
        } else if (xml.isEndElement()) {
            if (xml.name() == u"futureMetadata")
                futureName.clear();
            else if (xml.name() == u"valueMetadata")
                inValueMetadata = false;
        }
    }
    QHash<int, int> result;
    // rc entries are numbered from 1 in document order. t is 1-based into the type names, and v is
    // 0-based into that type's future blocks. With types [XLRICHVALUE], an XLRICHVALUE block
    // holding rvb i="5", and rc t="1" v="0", number 1 maps to rich value 5.
    for (int i = 0; i < values.size(); ++i) {
        const auto [type, index] = values[i];
        if (type < 1 || type > typeNames.size())
            continue;
        const QList<int> &blocks = future.value(typeNames[type - 1]);
        if (index >= 0 && index < blocks.size())
            result.insert(i + 1, blocks[index]);
    }
    return result;
}

// Per structure: the position of its local image key.
QList<int> imageKeyPositions(const QByteArray &structures)
{
    QXmlStreamReader xml(structures);
    QList<int> positions;
    // Keys are counted within each s element, and the count restarts at each new structure.
    int key = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"s") {
            positions.append(-1);
            key = 0;
        } else if (xml.isStartElement() && xml.name() == u"k" && !positions.isEmpty()) {
            // A structure without this key keeps -1, which no value position matches.
            if (XlsxPackage::attribute(xml, u"n") == u"_rvRel:LocalImageIdentifier")
                positions.last() = key;
            ++key;
        }
    }
    return positions;
}

// Per rich value: the relation index of its picture, or -1.
QList<int> pictureRelations(const QByteArray &values, const QList<int> &keyPositions)
{
    QXmlStreamReader xml(values);
    QList<int> relations;
    int structure = -1;
    int position = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"rv") {
            // The structure index picks the key position to look for, and the v elements of each
            // rv are counted from 0.
            structure = XlsxPackage::attribute(xml, u"s").toInt();
            position = 0;
            relations.append(-1);
        } else if (xml.isStartElement() && xml.name() == u"v" && !relations.isEmpty()) {
            const QString text = xml.readElementText();
            // For example, if structure 0 has the image key at position 1, then rv s="0" with
            // values "x" and "2" yields relation 2.
            if (structure >= 0 && structure < keyPositions.size() && keyPositions[structure] == position)
                relations.last() = text.toInt();
            ++position;
        }
    }
    return relations;
}

} // namespace

QHash<int, QString> XlsxCellPictures::read(const XlsxPackage &package,
                                           const QHash<QString, XlsxPackage::Relationship> &workbookRels)
{
    QHash<int, QString> result;
    const QByteArray metadata = partOfType(package, workbookRels, u"sheetMetadata"_s);
    // Without cell metadata no cell can point at a rich value, so nothing else is read.
    if (metadata.isEmpty())
        return result;
    QString relPart;
    const QByteArray relList = partOfType(package, workbookRels, u"richValueRel"_s, &relPart);
    const QList<int> relations =
        pictureRelations(partOfType(package, workbookRels, u"rdRichValue"_s),
                         imageKeyPositions(partOfType(package, workbookRels, u"rdRichValueStructure"_s)));
    // The rel elements are taken in document order, and the relation index from rdRichValue is a
    // 0-based position in this list.
    QStringList relIds;
    QXmlStreamReader xml(relList);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"rel")
            relIds.append(XlsxPackage::attribute(xml, u"id").toString());
    }
    // Ids resolve against richValueRel's own relationships, not the workbook's.
    const QHash<QString, XlsxPackage::Relationship> imageRels = package.relationships(relPart);
    const QHash<int, int> indexes = richValueIndexes(metadata);
    for (auto it = indexes.begin(); it != indexes.end(); ++it) {
        const int value = it.value();
        // Each link is range-checked, so a dangling index drops that cell and the rest are still
        // mapped.
        if (value < 0 || value >= relations.size())
            continue;
        const int rel = relations[value];
        if (rel < 0 || rel >= relIds.size())
            continue;
        // An unknown id yields a default-constructed relationship, and an entry is kept only when
        // it is internal and has a target.
        const XlsxPackage::Relationship target = imageRels.value(relIds[rel]);
        if (!target.external && !target.target.isEmpty())
            result.insert(it.key(), target.target);
    }
    return result;
}

} // namespace tessel

/*
 * Moves the division catalog between the database and XML exchange files. The static writers build
 * an EncodedXml tree of list elements, where each child carries a Code and a Name attribute, and
 * save it in GB2312. The readers load a file, reject it when the root is not the one expected, and
 * turn each list child into a CatalogEntry numbered by its position. The member commands wrap
 * these calls. Exports write the lists they are given; imports hand the lists they read to a
 * CatalogEditor on the same DbConnection. Both report success or the first error through the
 * Prompter.
 */
#include "core/evaluation/CatalogExchange.h"

#include "core/evaluation/CatalogEditor.h"
#include "core/shell/EncodedXml.h"
#include "core/shell/Progress.h"
#include "core/shell/Prompter.h"
#include "core/store/DbConnection.h"

namespace tessel {

namespace {

// Used only when saving; reading follows the encoding the file itself declares.
const QString Encoding = QStringLiteral("GB2312");
// Root names decide which kind of file a path holds; loadRoot compares them without case.
const QString DivisionRoot = QStringLiteral("BaseInfo");
const QString SubItemRoot = QStringLiteral("StructInfo");
const QString FirstList = QStringLiteral("FBInfo");
const QString SecondList = QStringLiteral("SubInfo");

// Writes one child per entry with only its code and name. The id and the order number are not
// written, so an import numbers lines by their position in the file.
void addLines(XmlElement *list, const QString &element, const QList<CatalogEntry> &entries)
{
    for (const CatalogEntry &entry : entries) {
        XmlElement *line = list->addChild(element);
        line->setAttribute(QStringLiteral("Code"), entry.code);
        line->setAttribute(QStringLiteral("Name"), entry.name);
    }
}

// The direct child of that name (names compare without case, as XmlElement does).
const XmlElement *childNamed(const XmlElement *parent, const QString &name)
{
    // Returns the first match, so a second list element of the same name is ignored.
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->name().compare(name, Qt::CaseInsensitive) == 0)
            return parent->child(i);
    return nullptr;
}

// Every child element is a line, whatever its name; missing attributes are empty texts.
QList<CatalogEntry> linesOf(const XmlElement *list)
{
    QList<CatalogEntry> entries;
    for (int i = 0; i < list->childCount(); ++i) {
        const XmlElement *line = list->child(i);
        // The order is the 1-based position among the list's children: the third child gets order
        // 3 whatever its Code says.
        entries.append({QString(), i + 1, line->attribute(QStringLiteral("Code")),
                        line->attribute(QStringLiteral("Name"))});
    }
    return entries;
}

// Loads the document and checks its root: a .zlsi read as .zlfb (same element names) would
// otherwise fill the divisions with sub-items.
bool loadRoot(EncodedXml &xml, const QString &path, const QString &root, QString *error)
{
    // On success `error` is left untouched; each failure writes it only when the caller passed a
    // pointer.
    if (!xml.load(path)) {
        if (error)
            *error = xml.errorString();
        return false;
    }
    if (xml.root()->name().compare(root, Qt::CaseInsensitive) != 0) {
        if (error)
            *error = CatalogExchange::noStructureMessage();
        return false;
    }
    return true;
}

} // namespace

QString CatalogExchange::noStructureMessage()
{
    // Shared by a wrong root and by a sub-item file without lines, so the user sees one message
    // for both.
    return QStringLiteral("数据文件格式不符或者结构信息不存在");
}

// Both list elements are always written, even for an empty list. Reading such a file back gives an
// empty list that is present, and an import then clears that table.
bool CatalogExchange::writeDivisions(const QString &path, const QList<CatalogEntry> &divisions,
                                     const QList<CatalogEntry> &subDivisions, QString *error)
{
    EncodedXml xml;
    XmlElement *root = xml.setRoot(DivisionRoot);
    addLines(root->addChild(FirstList), QStringLiteral("FBNode"), divisions);
    // Division lines use FBNode and sub-division lines use SubNode; the reader ignores the child
    // names.
    addLines(root->addChild(SecondList), QStringLiteral("SubNode"), subDivisions);
    if (xml.save(path, Encoding))
        return true;
    if (error)
        *error = xml.errorString();
    return false;
}

bool CatalogExchange::writeSubItems(const QString &path, const QList<CatalogEntry> &subItems, QString *error)
{
    EncodedXml xml;
    // The sub-item file reuses FirstList's element name, which is why readDivisions must check the
    // root before reading lists.
    addLines(xml.setRoot(SubItemRoot)->addChild(FirstList), QStringLiteral("FBNode"), subItems);
    if (xml.save(path, Encoding))
        return true;
    if (error)
        *error = xml.errorString();
    return false;
}

std::optional<CatalogExchange::DivisionFile> CatalogExchange::readDivisions(const QString &path,
                                                                            QString *error)
{
    EncodedXml xml;
    if (!loadRoot(xml, path, DivisionRoot, error))
        return std::nullopt;
    DivisionFile file;
    // A missing list element leaves its optional empty, which importDivisions reads as "keep the
    // caller's list"; this is not the same as an empty list.
    if (const XmlElement *list = childNamed(xml.root(), FirstList))
        file.divisions = linesOf(list);
    if (const XmlElement *list = childNamed(xml.root(), SecondList))
        file.subDivisions = linesOf(list);
    return file;
}

std::optional<QList<CatalogEntry>> CatalogExchange::readSubItems(const QString &path, QString *error)
{
    EncodedXml xml;
    if (!loadRoot(xml, path, SubItemRoot, error))
        return std::nullopt;
    const XmlElement *list = childNamed(xml.root(), FirstList);
    // Unlike divisions, a sub-item file with no lines is refused, so an import can never clear the
    // sub-item table.
    if (!list || list->childCount() == 0) {
        if (error)
            *error = noStructureMessage();
        return std::nullopt;
    }
    return linesOf(list);
}

bool CatalogExchange::exportDivisions(const QString &path, const QList<CatalogEntry> &divisions,
                                      const QList<CatalogEntry> &subDivisions)
{
    QString error;
    if (!writeDivisions(path, divisions, subDivisions, &error)) {
        m_prompter.error(error);
        return false;
    }
    m_prompter.inform(QStringLiteral("保存分部信息成功！"));
    return true;
}

bool CatalogExchange::importDivisions(const QString &path, const QList<CatalogEntry> &divisions,
                                      const QList<CatalogEntry> &subDivisions)
{
    QString error;
    // Nothing reaches the database when the file fails to load, has the wrong root or is otherwise
    // unreadable.
    const std::optional<DivisionFile> file = readDivisions(path, &error);
    if (!file) {
        m_prompter.error(error);
        return false;
    }
    // Both tables are written again, the list the file lacks in its present order, renumbered.
    CatalogEditor::Lists lists;
    lists.divisions = file->divisions ? *file->divisions : divisions;
    lists.subDivisions = file->subDivisions ? *file->subDivisions : subDivisions;
    // The editor works on the connection this object was built with; `lists.subItems` is left
    // default-constructed for this replace.
    CatalogEditor editor(m_db);
    if (!editor.replace(lists)) {
        m_prompter.error(editor.lastError());
        return false;
    }
    m_prompter.inform(QStringLiteral("导入分部信息成功！"));
    return true;
}

bool CatalogExchange::exportSubItems(const QString &path, const QList<CatalogEntry> &subItems)
{
    QString error;
    if (!writeSubItems(path, subItems, &error)) {
        m_prompter.error(error);
        return false;
    }
    m_prompter.inform(QStringLiteral("保存结构信息成功！"));
    return true;
}

bool CatalogExchange::importSubItems(const QString &path, Progress &progress)
{
    QString error;
    // The whole sub-item list comes from the file; unlike importDivisions, no list from the caller
    // is merged in.
    const std::optional<QList<CatalogEntry>> file = readSubItems(path, &error);
    if (!file) {
        m_prompter.error(error);
        return false;
    }
    CatalogEditor::Lists lists;
    lists.subItems = *file;
    CatalogEditor editor(m_db);
    // Only this import passes the progress object and a label to the editor.
    if (!editor.replace(lists, &progress, QStringLiteral("正在加载结构信息..."))) {
        m_prompter.error(editor.lastError());
        return false;
    }
    m_prompter.inform(QStringLiteral("导入结构信息成功！"));
    return true;
}

} // namespace tessel

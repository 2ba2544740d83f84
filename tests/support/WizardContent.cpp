/*
 * Writes what the new-project wizard reads into a program directory: a library database made by
 * ProjectSchema::createLibrary and filled with item and option rows, and template projects built
 * by ProjectBuilder. sampleItems and sampleNodes supply ready-made inputs for these two writers.
 */
#include "support/WizardContent.h"

#include "core/store/DbConnection.h"
#include "core/store/PositionCode.h"
#include "core/store/ProjectSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tessel::test {

bool WizardContent::writeLibrary(const QString &programDir, const QList<LibraryItemSpec> &items)
{
    const QString path = QDir(programDir).filePath(u"系统文件/publicInfo.dat"_s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Any existing library is deleted and an empty file created, so the database is opened on an
    // empty file.
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    DbConnection db;
    if (!db.open(path) || !ProjectSchema::createLibrary(db))
        return false;
    for (const LibraryItemSpec &item : items) {
        // Every item sits directly under the root; its code is the order padded to three digits
        // (order 3 gives "003") and the order also fills coin_Iorder.
        if (!db.execute(
                u"insert into zl_ContentInfo(coin_ContentInfoID, coin_ParentID, coin_IdxCode, coin_Iorder, "
                "coin_Name, coin_memo, coin_Type) values (?, ?, ?, ?, ?, ?, ?)"_s,
                {item.id, PositionCode::RootParentId, u"%1"_s.arg(item.order, 3, 10, QChar(u'0')), item.order,
                 item.name, item.value, item.kind}))
            return false;
        // Stored in reverse so that only the order column can give the right order.
        for (qsizetype i = item.options.size() - 1; i >= 0; --i) {
            // Option ids read "P-<item id>-<index>" and copr_Iorder is index + 1; for options {a,
            // b}, b is inserted first with order 2, then a with order 1.
            if (!db.execute(u"insert into zl_ContentProperty(copr_ContentPropertyID, copr_ContentInfoID, "
                            u"copr_Iorder, "
                            "copr_Value) values (?, ?, ?, ?)"_s,
                            {u"P-%1-%2"_s.arg(item.id).arg(i), item.id, int(i + 1), item.options.at(i)}))
                return false;
        }
    }
    // An empty item list still yields a valid, empty library and true.
    return true;
}

QString WizardContent::writeTemplate(const QString &programDir, const QString &specialty, const QString &name,
                                     const QList<NodeSpec> &nodes)
{
    const QString path = QDir(programDir).filePath(u"模板/"_s + specialty + u'/' + name + u".zlpk"_s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An empty string signals that ProjectBuilder could not build the project.
    return ProjectBuilder::build(path, nodes) ? path : QString();
}

QList<LibraryItemSpec> WizardContent::sampleItems()
{
    // Orders 3, 1, 2 are listed out of sequence; the third item has no value or options, and the
    // fourth has kind 0 and order 0.
    return {{u"C0000000-0000-0000-0000-000000000003"_s,
             u"施工单位"_s,
             u"某建设集团"_s,
             3,
             {u"某建设集团"_s, u"另一公司"_s}},
            {u"A0000000-0000-0000-0000-000000000001"_s,
             u"工程名称"_s,
             u"绿城花园"_s,
             1,
             {u"绿城花园"_s, u"滨江大厦"_s}},
            {u"B0000000-0000-0000-0000-000000000002"_s, u"建设单位"_s, QString(), 2},
            {u"D0000000-0000-0000-0000-000000000004"_s, u"通用条目"_s, u"x"_s, 0, {}, 0}};
}

QList<NodeSpec> WizardContent::sampleNodes()
{
    // Fields are code, name, type and show; each three-digit group of a code is one level, and the
    // two rows with false are hidden.
    return {{u"001"_s, u"建筑工程"_s, 0},          {u"001001"_s, u"地基与基础"_s, 0},
            {u"001001001"_s, u"土方开挖"_s, 1},    {u"001001001001"_s, u"土方开挖检验批"_s, 2},
            {u"001002"_s, u"主体结构"_s, 0},       {u"001002001"_s, u"混凝土结构"_s, 0},
            {u"001002001001"_s, u"模板安装"_s, 1}, {u"001002001001001"_s, u"模板安装检验批"_s, 2},
            {u"001002002"_s, u"砌体结构"_s, 0},    {u"001003"_s, u"已隐藏目录"_s, 0, false},
            {u"001004"_s, u"屋面"_s, 0},           {u"001004001"_s, u"已隐藏表格"_s, 2, false}};
}

} // namespace tessel::test

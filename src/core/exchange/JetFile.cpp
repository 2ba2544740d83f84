/*
 * Reads a Jet database through libmdb into the JetSource shape. open() sets the Jet 3 code page
 * for the library and keeps the user table names and the library handle in Handle. read() binds
 * one buffer per column, fetches every row and converts each value through valueOf. A failed open
 * leaves nothing open, and a failed read leaves `out` empty.
 */
#include "core/exchange/JetFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

namespace tessel {

namespace {

// Memo values longer than this are cut by the library; long binary values are read whole.
constexpr size_t BindSize = 1 << 18;

// Converts one bound value by its column type. A boolean is true only for the text "1". Whole
// numbers become qlonglong, and money, float, double and numeric become double. A number whose
// text does not parse, such as "abc", stays text, as do all other types.
QVariant valueOf(int type, const char *text, int length)
{
    const QString string = QString::fromUtf8(text, length);
    bool ok = false;
    switch (type) {
    case MDB_BOOL:
        return string == u'1';
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
        const qlonglong value = string.toLongLong(&ok);
        return ok ? QVariant(value) : QVariant(string);
    }
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: {
        const double value = string.toDouble(&ok);
        return ok ? QVariant(value) : QVariant(string);
    }
    default:
        return string;
    }
}

} // namespace

// Owns the library handle; destroying it, through close() or a failed open(), closes the database.
struct JetFile::Handle
{
    MdbHandle *mdb = nullptr;
    QStringList tables;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

JetFile::JetFile() = default;

JetFile::~JetFile() = default;

void JetFile::close()
{
    m_handle.reset();
}

bool JetFile::isOpen() const
{
    return m_handle != nullptr;
}

int JetFile::jetVersion() const
{
    if (!m_handle)
        return 0;
    return m_handle->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4;
}

bool JetFile::open(const QString &path, const QByteArray &jet3CodePage)
{
    // Closing first means a failed open leaves the object closed rather than still on the previous
    // file.
    close();
    m_error.clear();
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("file not found: ") + path;
        return false;
    }
    // The library takes the Jet 3 code page from the environment when it opens a file.
    const QByteArray previous = qgetenv("MDB_JET3_CHARSET");
    const bool hadPrevious = qEnvironmentVariableIsSet("MDB_JET3_CHARSET");
    qputenv("MDB_JET3_CHARSET", jet3CodePage);
    auto handle = std::make_unique<Handle>();
    handle->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    // The variable is restored, or removed again, so the process environment is unchanged after
    // the open whether it succeeded or not.
    if (hadPrevious)
        qputenv("MDB_JET3_CHARSET", previous);
    else
        qunsetenv("MDB_JET3_CHARSET");
    // Returning here destroys the local handle; m_handle is set only at the end, so isOpen() stays
    // false on every failure.
    if (!handle->mdb) {
        m_error = QStringLiteral("not a Jet database: ") + path;
        return false;
    }
    mdb_set_bind_size(handle->mdb, BindSize);
    // Dates as ISO text, the same on every machine (the library's default follows the locale).
    mdb_set_date_fmt(handle->mdb, "%Y-%m-%d %H:%M:%S");
    GPtrArray *catalog = mdb_read_catalog(handle->mdb, MDB_TABLE);
    if (!catalog) {
        m_error = QStringLiteral("the catalog of the Jet database cannot be read (damaged file): ") + path;
        return false;
    }
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            handle->tables << QString::fromUtf8(entry->object_name);
    }
    m_handle = std::move(handle);
    return true;
}

QStringList JetFile::tables() const
{
    return m_handle ? m_handle->tables : QStringList();
}

bool JetFile::read(const QString &table, Table &out, QString *error) const
{
    // `out` is emptied before anything can fail, so a false return never leaves an earlier table
    // in it.
    out = Table();
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_handle)
        return fail(QStringLiteral("no Jet database is open"));
    QString name;
    // Names match without regard to case; the catalog's own spelling is used from here on.
    for (const QString &candidate : m_handle->tables)
        if (candidate.compare(table, Qt::CaseInsensitive) == 0)
            name = candidate;
    if (name.isEmpty())
        return fail(QStringLiteral("no table ") + table);
    MdbHandle *mdb = m_handle->mdb;
    MdbCatalogEntry *entry = mdb_get_catalogentry_by_name(mdb, name.toUtf8().constData());
    MdbTableDef *def = entry ? mdb_read_table(entry) : nullptr;
    if (!def)
        return fail(QStringLiteral("table %1 cannot be read").arg(name));
    if (!mdb_read_columns(def)) {
        mdb_free_tabledef(def);
        return fail(QStringLiteral("the columns of %1 cannot be read").arg(name));
    }
    const int count = int(def->num_cols);
    // One buffer of BindSize + 1 bytes per column, bound by 1-based column number; at 262145 bytes
    // each, ten columns hold about 2.6 MB while a table is read.
    std::vector<std::vector<char>> buffers(count, std::vector<char>(BindSize + 1));
    std::vector<int> lengths(count, 0);
    QList<int> types;
    for (int c = 0; c < count; ++c) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, c));
        out.columns << QString::fromUtf8(column->name);
        types << column->col_type;
        mdb_bind_column(def, c + 1, buffers[c].data(), &lengths[c]);
    }
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        QVariantList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, c));
            // A length of zero or less gives an invalid QVariant, so an empty value reads the same
            // as NULL.
            if (lengths[c] <= 0) {
                row << QVariant();
            } else if (types.at(c) == MDB_OLE) {
                // Long binary values are fetched whole from the library rather than from the bound
                // buffer, and the library's copy is freed once it is in the QByteArray.
                size_t size = 0;
                void *data = mdb_ole_read_full(mdb, column, &size);
                row << (data ? QVariant(QByteArray(static_cast<const char *>(data), qsizetype(size)))
                             : QVariant());
                std::free(data);
            } else if (types.at(c) == MDB_BINARY) {
                row << QVariant(QByteArray(buffers[c].data(), lengths[c]));
            } else {
                row << valueOf(types.at(c), buffers[c].data(), lengths[c]);
            }
        }
        out.rows << row;
    }
    // A fetch that ended before the stored row count, for example 40 of 50 rows, counts as
    // damaged: `out` is cleared and the text names both counts. The count is taken before the
    // definition is freed.
    const bool complete = out.rows.size() >= qsizetype(def->num_rows);
    const quint32 expected = def->num_rows;
    mdb_free_tabledef(def);
    if (!complete) {
        const QString text = QStringLiteral("table %1 is damaged: %2 of %3 rows read")
                                 .arg(name)
                                 .arg(out.rows.size())
                                 .arg(expected);
        out = Table();
        return fail(text);
    }
    return true;
}

} // namespace tessel

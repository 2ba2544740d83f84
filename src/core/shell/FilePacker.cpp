/*
 * Compresses and decompresses whole files as one zlib stream through fixed-size input and output
 * buffers, so memory use does not grow with the file. The device-level pack() and unpack() do the
 * streaming. The path overloads pass them to onFiles(), which opens the source, writes through a
 * QSaveFile and commits only when the work succeeded. Every failure reports a text through
 * setError(), which ignores a null error pointer.
 */
#include "core/shell/FilePacker.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <zlib.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tessel {

namespace {

// The block size of the original packer; packed files do not depend on it.
constexpr qint64 BlockSize = 16534;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A short write counts as a failure, so a full disk stops the stream instead of leaving truncated
// output.
bool writeAll(QIODevice &target, const char *data, qint64 size, QString *error)
{
    if (target.write(data, size) != size) {
        setError(error, u"无法写入目标文件：%1"_s.arg(target.errorString()));
        return false;
    }
    return true;
}

using DeviceWork = bool (*)(QIODevice &, QIODevice &, QString *);

// The order of checks gives separate messages for a missing source, an unreadable source and an
// unwritable target. A failed work call cancels the QSaveFile so the target is never replaced, and
// its detail is prefixed with the source path.
bool onFiles(DeviceWork work, const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.exists()) {
        setError(error, u"文件不存在：%1"_s.arg(source));
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, u"无法读取文件：%1（%2）"_s.arg(source, in.errorString()));
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, u"无法写入文件：%1（%2）"_s.arg(target, out.errorString()));
        return false;
    }
    QString detail;
    if (!work(in, out, &detail)) {
        out.cancelWriting();
        setError(error, u"%1：%2"_s.arg(source, detail));
        return false;
    }
    if (!out.commit()) {
        setError(error, u"无法写入文件：%1（%2）"_s.arg(target, out.errorString()));
        return false;
    }
    return true;
}

} // namespace

bool FilePacker::pack(QIODevice &source, QIODevice &target, QString *error)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        setError(error, u"无法初始化压缩"_s);
        return false;
    }
    std::vector<char> in(BlockSize);
    std::vector<char> out(BlockSize);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        const qint64 read = source.read(in.data(), BlockSize);
        if (read < 0) {
            setError(error, u"无法读取源文件：%1"_s.arg(source.errorString()));
            ok = false;
            break;
        }
        // Z_FINISH is requested on the last chunk: when the read reached the end, or when a
        // sequential device only signals the end by returning 0. An empty source reads 0 at once
        // and still gets a complete stream with header and checksum.
        flush = read == 0 || source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(read);
        // deflate is called until it leaves room in the output buffer. A full buffer means more
        // output may be pending, either from this input or, under Z_FINISH, from the stream
        // trailer.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR) {
                setError(error, u"压缩失败"_s);
                ok = false;
                break;
            }
            // Only the bytes deflate produced are written: the buffer size minus the room it left.
            ok = writeAll(target, out.data(), qint64(out.size()) - stream.avail_out, error);
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return ok;
}

bool FilePacker::unpack(QIODevice &source, QIODevice &target, QString *error, qint64 maxBytes)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        setError(error, u"无法初始化解压缩"_s);
        return false;
    }
    std::vector<char> in(BlockSize);
    std::vector<char> out(BlockSize);
    bool ok = true;
    bool ended = false;
    qint64 written = 0;
    while (ok && !ended) {
        const qint64 read = source.read(in.data(), BlockSize);
        if (read < 0) {
            setError(error, u"无法读取源文件：%1"_s.arg(source.errorString()));
            ok = false;
            break;
        }
        // The source ended before inflate reported Z_STREAM_END, so the stream is truncated.
        if (read == 0) {
            setError(error, u"压缩数据不完整"_s);
            ok = false;
            break;
        }
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(read);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            // A stream that asks for a preset dictionary is refused as damaged, since none is ever
            // supplied.
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_STREAM_ERROR) {
                setError(error,
                         u"压缩数据已损坏（%1）"_s.arg(QString::fromLatin1(stream.msg ? stream.msg : "")));
                ok = false;
                break;
            }
            if (result == Z_MEM_ERROR) {
                setError(error, u"解压缩内存不足"_s);
                ok = false;
                break;
            }
            const qint64 produced = qint64(out.size()) - stream.avail_out;
            written += produced;
            // The limit is checked before writing, so the target never receives more than
            // maxBytes. With maxBytes 100, a first chunk of 16534 bytes fails and nothing is
            // written.
            if (maxBytes >= 0 && written > maxBytes) {
                setError(error, u"解压后的内容超过 %1 字节"_s.arg(maxBytes));
                ok = false;
                break;
            }
            ok = writeAll(target, out.data(), produced, error);
            // The output of the final call is written before the loop ends. A failed write here
            // still stops the outer loop through ok.
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            // "No progress possible": more input is needed, which the outer loop reads.
            if (result == Z_BUF_ERROR)
                break;
        } while (ok && (stream.avail_out == 0 || stream.avail_in > 0));
    }
    // Bytes after the end of the stream mean the file is not what it claims to be.
    if (ok && ended && (stream.avail_in > 0 || !source.atEnd())) {
        char probe;
        // Fails when input is left inside zlib or one more byte can be read from the device. The
        // one-byte read confirms that data really follows, since atEnd() can be false on a device
        // that has nothing more to give.
        if (stream.avail_in > 0 || source.read(&probe, 1) > 0) {
            setError(error, u"压缩数据之后还有多余的内容"_s);
            ok = false;
        }
    }
    inflateEnd(&stream);
    return ok;
}

bool FilePacker::pack(const QString &source, const QString &target, QString *error)
{
    // The cast selects the device overload of pack, whose signature matches DeviceWork.
    return onFiles(static_cast<DeviceWork>(&FilePacker::pack), source, target, error);
}

bool FilePacker::unpack(const QString &source, const QString &target, QString *error)
{
    // A lambda is needed because the device unpack takes a fourth parameter, so its type does not
    // match DeviceWork. It passes no limit, so unpacking a file is not bounded in size.
    return onFiles(
        [](QIODevice &in, QIODevice &out, QString *why) { return FilePacker::unpack(in, out, why); }, source,
        target, error);
}

} // namespace tessel

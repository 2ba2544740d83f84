/*
 * Makes deterministic damage to a byte string from a 64-bit seed. apply() seeds its own Random
 * with that seed and draws every choice from it: how many steps to take, which kind each step is,
 * and its positions, lengths and values. Because nothing else feeds the generator, the same input
 * and seed give the same bytes. mutate() and describe() share apply(); describe() only asks it to
 * also name the steps it took.
 */
#include "fuzz/driver/FuzzMutator.h"

#include <QStringList>

#include <algorithm>

namespace tessel::fuzz {

// Advances the state by a fixed odd increment and scrambles the new state with xor-shifts and
// multiplications. Each call changes the state, so the order of draws in apply() decides every
// result.
quint64 FuzzMutator::Random::next()
{
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Passes no step list, so no description text is built.
QByteArray FuzzMutator::mutate(const QByteArray &input, quint64 seed)
{
    return apply(input, seed, nullptr);
}

// Runs the same steps as mutate() on a copy and keeps only their names, so its text matches the
// bytes mutate() would return for this seed.
QString FuzzMutator::describe(const QByteArray &input, quint64 seed)
{
    QString steps;
    apply(input, seed, &steps);
    return steps;
}

QByteArray FuzzMutator::apply(const QByteArray &input, quint64 seed, QString *steps)
{
    // The generator is local to each call, so two calls never share state.
    Random random(seed);
    QByteArray bytes = input;
    QStringList done;
    // Draws one to four steps.
    const int count = 1 + int(random.below(4));
    for (int step = 0; step < count; ++step) {
        // The size is read afresh at each step, because earlier steps may have shortened or
        // lengthened the bytes.
        const qsizetype size = bytes.size();
        // Chunks stay small beside the input, so that a round's inputs stay near the corpus size.
        auto chunkLength = [&]() {
            // Chunk lengths go from 1 to min(size / 4, 4096), and are never below 1. A 100-byte
            // input gives lengths from 1 to 25; one of 3 bytes gives size / 4 = 0, so the bound is
            // 1 and the length is 1.
            return qsizetype(
                1 + random.below(quint64(std::max<qsizetype>(1, std::min<qsizetype>(size / 4, 4096)))));
        };
        // An empty input always gets an insertion, since every other step indexes into existing
        // bytes. The other inputs draw one of six kinds, with deletion as case 5.
        switch (size == 0 ? 4 : random.below(6)) {
        case 0: { // bit flips
            // Flips one to eight bits. Each flip picks any byte and any of its eight bits, so the
            // same bit may be flipped back.
            const int flips = 1 + int(random.below(8));
            for (int i = 0; i < flips; ++i) {
                const qsizetype at = qsizetype(random.below(quint64(size)));
                bytes[at] = char(bytes[at] ^ (1 << random.below(8)));
            }
            done << QStringLiteral("flip %1 bits").arg(flips);
            break;
        }
        case 1: { // edge values
            // Five values to overwrite with. A value is drawn by index through sizeof, which is
            // the element count for a char array.
            static const char edges[] = {'\x00', '\x7F', '\x80', '\xFF', '\x01'};
            const qsizetype at = qsizetype(random.below(quint64(size)));
            // The run of one to four bytes is clipped at the end. At position 98 of 100 bytes, at
            // most 2 bytes are set.
            const qsizetype run = std::min<qsizetype>(size - at, qsizetype(1 + random.below(4)));
            const char value = edges[random.below(sizeof edges)];
            for (qsizetype i = 0; i < run; ++i)
                bytes[at + i] = value;
            done << QStringLiteral("set %1 bytes at %2").arg(run).arg(at);
            break;
        }
        case 2: { // truncation
            // Keeps 0 to size - 1 bytes, so a truncation always removes at least the last byte.
            const qsizetype keep = qsizetype(random.below(quint64(size)));
            bytes.truncate(keep);
            done << QStringLiteral("truncate to %1").arg(keep);
            break;
        }
        case 3: { // chunk duplication
            const qsizetype length = chunkLength();
            // The start is kept low enough that the chunk fits inside the input. For size 10 and
            // length 4, from lies in 0..6.
            const qsizetype from = qsizetype(random.below(quint64(size - std::min(size, length) + 1)));
            const QByteArray chunk = bytes.mid(from, length);
            // The insert point may equal size, which appends the chunk.
            const qsizetype to = qsizetype(random.below(quint64(size + 1)));
            bytes.insert(to, chunk);
            done << QStringLiteral("duplicate %1 bytes from %2 to %3").arg(chunk.size()).arg(from).arg(to);
            break;
        }
        case 4: { // insertion of random bytes
            // Random inserts stay at 64 bytes or fewer whatever the input size. For an empty
            // input, chunkLength() gives 1.
            const qsizetype length = std::min<qsizetype>(chunkLength(), 64);
            QByteArray chunk(length, Qt::Uninitialized);
            for (qsizetype i = 0; i < length; ++i)
                chunk[i] = char(random.below(256));
            const qsizetype to = qsizetype(random.below(quint64(size + 1)));
            bytes.insert(to, chunk);
            done << QStringLiteral("insert %1 bytes at %2").arg(length).arg(to);
            break;
        }
        default: { // deletion of a chunk
            const qsizetype length = chunkLength();
            // The start is always inside the bytes. QByteArray::remove drops only up to the end,
            // so the bytes actually removed can be fewer than the length named in the step text.
            const qsizetype from = qsizetype(random.below(quint64(size)));
            bytes.remove(from, length);
            done << QStringLiteral("delete %1 bytes at %2").arg(length).arg(from);
            break;
        }
        }
    }
    // Step names are joined in the order they ran, for example "flip 3 bits, truncate to 40".
    if (steps)
        *steps = done.join(QStringLiteral(", "));
    return bytes;
}

} // namespace tessel::fuzz

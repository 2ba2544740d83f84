#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tessel::fuzz {

/**
 * Deterministic damage for fuzzing: the same input and seed give the same bytes on every machine
 * and compiler (its own generator, no standard distributions). Each mutation applies one to
 * four steps: bit flips, bytes set to edge values (0, 0x7F, 0x80, 0xFF), truncation, a chunk of
 * the input duplicated elsewhere (how a 14 KB .xls came to say A1:IV49409), random bytes
 * inserted, or a chunk deleted. describe() names the steps of a seed, for reports.
 */
class FuzzMutator
{
public:
    static QByteArray mutate(const QByteArray &input, quint64 seed);
    static QString describe(const QByteArray &input, quint64 seed);

    // splitmix64: small, fast and the same everywhere.
    class Random
    {
    public:
        explicit Random(quint64 seed) : m_state(seed) {}
        quint64 next();
        // Uniform enough in [0, bound) for damage; 0 when bound is 0.
        quint64 below(quint64 bound) { return bound ? next() % bound : 0; }

    private:
        quint64 m_state;
    };

private:
    static QByteArray apply(const QByteArray &input, quint64 seed, QString *steps);
};

} // namespace tessel::fuzz

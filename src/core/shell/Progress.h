#pragma once

#include <QString>

namespace tessel {

/**
 * Progress of a long loop in core: begin with a text and a maximum, step, end. The GUI shows a
 * modal progress window (so nothing re-enters while events run), the CLI a terminal line.
 */
class Progress
{
public:
    virtual ~Progress() = default;

    virtual void begin(const QString &text, int maximum) = 0;
    virtual void step(const QString &text = {}) = 0;
    virtual void end() = 0;
    virtual bool cancelled() const { return false; }
};

/** Progress that reports nowhere. */
class NullProgress : public Progress
{
public:
    void begin(const QString &, int) override {}
    void step(const QString & = {}) override {}
    void end() override {}
};

} // namespace tessel

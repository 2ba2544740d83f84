#pragma once

#include "core/shell/Progress.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace tessel {

/**
 * The GUI's Progress: a modal progress window, so nothing re-enters while a long loop lets
 * pending events run between its items. Short loops finish before the window appears.
 */
class ProgressWindow : public Progress
{
public:
    explicit ProgressWindow(QWidget *parent = nullptr) : m_parent(parent) {}
    ~ProgressWindow() override;

    void begin(const QString &text, int maximum) override;
    void step(const QString &text = {}) override;
    void end() override;
    bool cancelled() const override;

private:
    QWidget *m_parent = nullptr;
    QPointer<QProgressDialog> m_dialog;
    int m_value = 0;
};

} // namespace tessel

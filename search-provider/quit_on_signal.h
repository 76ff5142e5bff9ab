#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace wb {

// Ends the event loop on SIGTERM and SIGINT instead of dying at once, so that the program
// leaves as on any other way out (under X11 Qt then hands a clipboard it holds to the
// session's clipboard manager). One per program.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

// True once SIGTERM or SIGINT came, also while a call still runs and the event loop has not
// seen it yet; safe to ask from anywhere.
bool QuitWasAsked();

}  // namespace wb

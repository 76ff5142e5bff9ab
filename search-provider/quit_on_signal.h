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

}  // namespace wb

#pragma once

#include <QObject>
#include <QTimer>

namespace wb {

// Hands the memory a search freed back to the system once the calls pause: glibc keeps much
// of it in its heaps, and the program may stay for long while it holds the clipboard. Done
// in the pause, not after each search, since it takes some milliseconds.
class IdleHeapTrim : public QObject {
    Q_OBJECT
public:
    explicit IdleHeapTrim(QObject* parent = nullptr);

public slots:
    void touch();

signals:
    // The calls have paused; the heap was given back.
    void paused();

private:
    QTimer pause_;
};

}  // namespace wb

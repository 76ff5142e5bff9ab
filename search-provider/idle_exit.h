#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace wb {

// Ends the program when no call came for `idleMs`, unless `keepAlive` asks to stay, and at
// once when the session bus has gone away (nothing could reach the program any more).
class IdleExit : public QObject {
    Q_OBJECT
public:
    IdleExit(int idleMs, std::function<bool()> keepAlive, QObject* parent = nullptr);

public slots:
    void touch();

private:
    void tick();

    int idleMs_;
    std::function<bool()> keepAlive_;
    QElapsedTimer sinceLastCall_;
    QTimer ticker_;
};

// The idle time from WOERTERBUCH_IDLE_TIMEOUT (whole seconds, 1 to 86400), or the default.
int IdleTimeoutMs();

}  // namespace wb

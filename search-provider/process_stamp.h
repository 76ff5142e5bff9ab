#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace wb {

// A process known by its ID and by when the system started it: once it has ended, and after
// the system has handed its ID to another process, nothing running matches it any more.
struct ProcessStamp {
    qint64 pid = 0;
    quint64 startTicks = 0;  // clock ticks after boot, as /proc/PID/stat gives them

    friend bool operator==(const ProcessStamp&, const ProcessStamp&) = default;
};

// The stamp of process `pid` as `procRoot` (the proc file system) shows it now. None when no
// such process runs: there is none, it is on its way out or a zombie waiting to be reaped, or
// `pid` <= 0. The
// command name in the stat line may hold spaces and ")" of its own; only the last ")" ends it.
std::optional<ProcessStamp> StampOf(qint64 pid, const QString& procRoot = QStringLiteral("/proc"));

// "PID TICKS\n", and back. ParseStamp takes nothing else: no sign, no other characters, no
// value that does not fit, a pid of at least 1.
QByteArray FormatStamp(const ProcessStamp& stamp);
std::optional<ProcessStamp> ParseStamp(QByteArrayView text);

}  // namespace wb

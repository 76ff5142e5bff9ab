#include "process_stamp.h"

#include <QFile>
#include <QList>

#include <charconv>
#include <limits>

namespace wb {

namespace {

// A decimal number that is all of `digits` and fits `Number`.
template <class Number>
std::optional<Number> Decimal(QByteArrayView digits) {
    if (digits.isEmpty()) return std::nullopt;
    for (const char digit : digits)
        if (digit < '0' || digit > '9') return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ProcessStamp> StampOf(qint64 pid, const QString& procRoot) {
    if (pid <= 0) return std::nullopt;
    QFile stat(QStringLiteral("%1/%2/stat").arg(procRoot).arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.readAll();
    // After the command name: the state (field 3), the flags (field 9), the start time
    // (field 22).
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0) return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype kState = 0;
    constexpr qsizetype kFlags = 6;
    constexpr qsizetype kStartTime = 19;
    if (fields.size() <= kStartTime) return std::nullopt;
    if (fields[kState] == "Z" || fields[kState] == "X") return std::nullopt;
    // A process killed a moment ago still shows its state as running while the system tears
    // it down; its flags say that it is on its way out (PF_EXITING).
    constexpr quint64 kExiting = 0x4;
    const std::optional<quint64> flags = Decimal<quint64>(fields[kFlags]);
    const std::optional<quint64> ticks = Decimal<quint64>(fields[kStartTime]);
    if (!flags || (*flags & kExiting) != 0 || !ticks) return std::nullopt;
    return ProcessStamp{pid, *ticks};
}

QByteArray FormatStamp(const ProcessStamp& stamp) {
    return QByteArray::number(stamp.pid) + ' ' + QByteArray::number(stamp.startTicks) + '\n';
}

std::optional<ProcessStamp> ParseStamp(QByteArrayView text) {
    if (!text.endsWith('\n')) return std::nullopt;
    text.chop(1);
    const qsizetype space = text.indexOf(' ');
    if (space < 0) return std::nullopt;
    const std::optional<qint64> pid = Decimal<qint64>(text.first(space));
    const std::optional<quint64> ticks = Decimal<quint64>(text.sliced(space + 1));
    if (!pid || *pid <= 0 || !ticks) return std::nullopt;
    return ProcessStamp{*pid, *ticks};
}

}  // namespace wb

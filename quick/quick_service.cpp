/*
 * Keeps one program per session behind a bus name and lets a later one hand it an activation
 * token. takeName() exports this object and claims the name; AskRunning() calls Present on whoever
 * holds it, and that slot passes the token on as a signal.
 */
#include "quick_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace wb {

namespace {
constexpr int kAskTimeoutMs = 2000;
}

bool QuickService::takeName(bool& noBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    noBus = !bus.isConnected();
    if (noBus) return false;
    // Exported before the name is claimed, so that a call sent as soon as the name is ours finds
    // the object.
    if (!bus.registerObject(QLatin1String(kObjectPath), this,
                            QDBusConnection::ExportScriptableSlots))
        return false;
    // Without queueing, a name already held is refused at once instead of falling to this program
    // when the holder ends.
    const auto reply = bus.interface()->registerService(
        QLatin1String(kBusName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return true;
    bus.unregisterObject(QLatin1String(kObjectPath));
    return false;
}

bool QuickService::AskRunning(const QString& activationToken) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kBusName), QLatin1String(kObjectPath),
        QStringLiteral("example.offline_woerterbuch.woerterbuch.Quick"), QStringLiteral("Present"));
    call << activationToken;
    // Blocks for two seconds at most; an error or a timeout counts as no answer.
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kAskTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void QuickService::Present(const QString& activationToken) { emit presentAsked(activationToken); }

}  // namespace wb

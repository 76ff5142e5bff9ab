#include "global_shortcut_portal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace wb {

// One element of the portal's a(sa{sv}): a shortcut's id and what is said of it.
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};

// Found by QtDBus's marshalling through the type's namespace.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

}  // namespace wb

Q_DECLARE_METATYPE(wb::PortalShortcutEntry)

namespace wb {

namespace {

constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr uint kResponseSuccess = 0;
constexpr uint kResponseCancelled = 1;

// A result that is an object path, or (the session handle of the first portals) its text.
QString PathText(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}  // namespace

GlobalShortcutPortal::GlobalShortcutPortal(QDBusConnection bus, Shortcut shortcut, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), shortcut_(std::move(shortcut)) {
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
}

QString GlobalShortcutPortal::PathElement(const QString& text) {
    QString element;
    for (const QChar c : text) {
        if (c == QLatin1Char(':') && element.isEmpty()) continue;
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('_');
        element += plain ? c : QLatin1Char('_');
    }
    return element;
}

void GlobalShortcutPortal::start() {
    if (state_ != State::Idle) return;
    if (!bus_.isConnected()) {
        state_ = State::Unavailable;
        emit unavailable(QStringLiteral("no session bus"));
        return;
    }
    state_ = State::Asking;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(kService), QLatin1String(kPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QLatin1String(kInterface) << QStringLiteral("version");
    // The portal chooses its backends by the desktop's name: without one it would start
    // backends of no desktop in particular (they fail, and say so at length), so only one
    // that runs already is asked.
    get.setAutoStartService(!qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            &GlobalShortcutPortal::versionAnswered);
}

void GlobalShortcutPortal::versionAnswered(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // No portal on the bus, or one without the interface (GNOME's before 48): the program
    // goes on without, as it did before.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        state_ = State::Unavailable;
        emit unavailable(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
        return;
    }
    const uint version = reply.arguments().first().value<QDBusVariant>().variant().toUInt();
    if (version < 1) {
        state_ = State::Unavailable;
        emit unavailable(QStringLiteral("the portal has no global shortcuts"));
        return;
    }
    createSession();
}

QString GlobalShortcutPortal::newToken() {
    return QStringLiteral("%1_request_%2").arg(PathElement(shortcut_.session)).arg(++tokens_);
}

QVariant GlobalShortcutPortal::shortcutsArgument() const {
    QVariantMap properties;
    properties.insert(QStringLiteral("description"), shortcut_.description);
    if (!shortcut_.preferredTrigger.isEmpty())
        properties.insert(QStringLiteral("preferred_trigger"), shortcut_.preferredTrigger);
    return QVariant::fromValue(QList<PortalShortcutEntry>{{shortcut_.id, properties}});
}

void GlobalShortcutPortal::createSession() {
    const QString token = newToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // The same name at every start: Plasma keeps the key the user chose under it.
    options.insert(QStringLiteral("session_handle_token"), PathElement(shortcut_.session));
    // Plasma 5.27's portal binds only the shortcuts CreateSession names (its BindShortcuts
    // merely opens System Settings); the others take them from BindShortcuts.
    options.insert(QStringLiteral("shortcuts"), shortcutsArgument());
    callWithRequest(Step::CreatingSession, QStringLiteral("CreateSession"), {options}, token);
}

void GlobalShortcutPortal::bindShortcut() {
    const QString token = newToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // No parent window: the window may well be hidden while the program waits.
    callWithRequest(Step::Binding, QStringLiteral("BindShortcuts"),
                    {QVariant::fromValue(QDBusObjectPath(sessionPath_)), shortcutsArgument(),
                     QString(), options},
                    token);
}

bool GlobalShortcutPortal::takeBound(const QVariantMap& results) {
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>()) return false;
    const auto entries = qdbus_cast<QList<PortalShortcutEntry>>(shortcuts.value<QDBusArgument>());
    for (const PortalShortcutEntry& entry : entries) {
        if (entry.id != shortcut_.id) continue;
        trigger_ = entry.properties.value(QStringLiteral("trigger_description")).toString();
        state_ = State::Bound;
        emit bound(trigger_);
        return true;
    }
    return false;
}

void GlobalShortcutPortal::callWithRequest(Step step, const QString& method,
                                           const QList<QVariant>& arguments, const QString& token) {
    step_ = step;
    const QString expected = QStringLiteral("%1/request/%2/%3")
                                 .arg(QLatin1String(kPath), PathElement(bus_.baseService()), token);
    listenToRequest(expected);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected](QDBusPendingCallWatcher* finished) {
                requestReturned(finished, expected);
            });
}

void GlobalShortcutPortal::requestReturned(QDBusPendingCallWatcher* watcher,
                                           const QString& expectedPath) {
    watcher->deleteLater();
    // Its Response came first, and the next step is under way.
    if (requestPath_ != expectedPath) return;
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        fail(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
        return;
    }
    // A portal older than handle_token names the request itself.
    const QString path = PathText(reply.arguments().first());
    if (path != expectedPath) listenToRequest(path);
}

void GlobalShortcutPortal::listenToRequest(const QString& path) {
    stopListeningToRequest();
    requestPath_ = path;
    bus_.connect(QLatin1String(kService), requestPath_, QLatin1String(kRequestInterface),
                 QStringLiteral("Response"), this, SLOT(requestAnswered(uint, QVariantMap)));
}

void GlobalShortcutPortal::stopListeningToRequest() {
    if (requestPath_.isEmpty()) return;
    bus_.disconnect(QLatin1String(kService), requestPath_, QLatin1String(kRequestInterface),
                    QStringLiteral("Response"), this, SLOT(requestAnswered(uint, QVariantMap)));
    requestPath_.clear();
}

void GlobalShortcutPortal::requestAnswered(uint response, const QVariantMap& results) {
    const Step step = step_;
    step_ = Step::None;
    stopListeningToRequest();
    if (response != kResponseSuccess) {
        fail(response == kResponseCancelled
                 ? QStringLiteral("the user declined the shortcut")
                 : QStringLiteral("the portal answered %1").arg(response));
        return;
    }
    if (step == Step::CreatingSession) {
        sessionPath_ = PathText(results.value(QStringLiteral("session_handle")));
        if (sessionPath_.isEmpty()) {
            fail(QStringLiteral("the portal named no session"));
            return;
        }
        // Presses are listened for before they can come. (Asked from the version's reply
        // handler instead, QtDBus 6.4's connect() returned false.)
        bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                     QStringLiteral("Activated"), this,
                     SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        // Bound already (Plasma 5.27, or a portal that kept it from an earlier start).
        if (!takeBound(results)) bindShortcut();
        return;
    }
    if (step == Step::Binding && !takeBound(results))
        fail(QStringLiteral("the desktop bound no shortcut"));
}

void GlobalShortcutPortal::shortcutActivated(const QDBusObjectPath& session, const QString& id,
                                             qulonglong /*timestamp*/, const QVariantMap& options) {
    if (state_ != State::Bound || session.path() != sessionPath_ || id != shortcut_.id) return;
    emit activated(options.value(QStringLiteral("activation_token")).toString());
}

void GlobalShortcutPortal::fail(const QString& reason) {
    step_ = Step::None;
    stopListeningToRequest();
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                    QStringLiteral("Activated"), this,
                    SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    state_ = State::Failed;
    emit failed(reason);
}

GlobalShortcutPortal::Shortcut LookUpShortcut() {
    // The window's own title, translated with it.
    return {QLatin1String(kLookUpShortcutId),
            QCoreApplication::translate("wb::QuickWindow", "Look up a word"),
            QLatin1String(kLookUpTrigger), QStringLiteral("woerterbuch_quick")};
}

}  // namespace wb

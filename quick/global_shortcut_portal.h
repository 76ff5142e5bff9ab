#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusObjectPath;
class QDBusPendingCallWatcher;

namespace wb {

// A global shortcut from the desktop's XDG portal (org.freedesktop.portal.GlobalShortcuts, which
// Plasma 5.27 offers), for a program that stays resident: it opens a session, binds one
// shortcut to it, and tells each time the user presses it, whatever window has the focus. The
// desktop, not the program, decides the key; the one asked for is a wish, and the user may
// change it in the desktop's settings.
//
// Nothing here waits: start() asks and returns, and the answers come as signals. A session
// without the portal, or with a portal that lacks the interface, gives unavailable() and
// nothing else; a portal that refuses or fails gives failed(). The portal is started when
// it does not run yet only where the session names its desktop (XDG_CURRENT_DESKTOP), by
// which the portal chooses its backends.
class GlobalShortcutPortal : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

    struct Shortcut {
        QString id;                // "look-up": the program's own name for it, kept by the desktop
        QString description;       // shown by the desktop's settings, in the user's language
        QString preferredTrigger;  // "CTRL+ALT+W", as the XDG shortcuts format writes keys
        // Names the session, the same at every start: Plasma keeps the key the user chose
        // under it. Made a valid object path element (PathElement).
        QString session;
    };

    enum class State {
        Idle,         // start() not called yet
        Asking,       // waiting for the portal
        Bound,        // the shortcut is the desktop's; activated() follows each press
        Unavailable,  // no portal, or none with global shortcuts
        Failed,       // the portal refused or failed
    };

    GlobalShortcutPortal(QDBusConnection bus, Shortcut shortcut, QObject* parent = nullptr);

    // Asks the portal for the shortcut, once; later calls do nothing.
    void start();
    State state() const { return state_; }
    // How the desktop says the shortcut is pressed ("Ctrl+Alt+W"), once bound; empty when it
    // did not say, or gave it no key.
    const QString& triggerDescription() const { return trigger_; }

    // The valid object path element the portal names a request or session by, made of `text`
    // (the portal's own rule for a caller's unique bus name: ':1.42' gives '1_42').
    [[nodiscard]] static QString PathElement(const QString& text);

signals:
    void bound(const QString& triggerDescription);
    void unavailable(const QString& reason);
    void failed(const QString& reason);
    // The shortcut was pressed. `activationToken` is the one the portal passed for raising a
    // window under Wayland (the option activation_token), empty when it passed none.
    void activated(const QString& activationToken);

private slots:
    // The portal's Request::Response, for the request in progress.
    void requestAnswered(uint response, const QVariantMap& results);
    void shortcutActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                           const QVariantMap& options);

private:
    enum class Step { None, CreatingSession, Binding };

    void versionAnswered(QDBusPendingCallWatcher* watcher);
    void createSession();
    void bindShortcut();
    // The shortcut as the portal's a(sa{sv}) holds it.
    QVariant shortcutsArgument() const;
    // Takes the shortcut as bound when `results` list it; false when they do not.
    bool takeBound(const QVariantMap& results);
    // Calls `method` whose last option `handle_token` names the Request that answers it; the
    // Response is listened for before the call, as it may come before the call's reply.
    void callWithRequest(Step step, const QString& method, const QList<QVariant>& arguments,
                         const QString& token);
    void requestReturned(QDBusPendingCallWatcher* watcher, const QString& expectedPath);
    void listenToRequest(const QString& path);
    void stopListeningToRequest();
    void fail(const QString& reason);
    QString newToken();

    QDBusConnection bus_;
    Shortcut shortcut_;
    State state_ = State::Idle;
    Step step_ = Step::None;
    QString requestPath_;
    QString sessionPath_;
    QString trigger_;
    int tokens_ = 0;
};

// The quick window's shortcut: id "look-up", "Look up a word" in the window's language (the
// translator installed first), Ctrl+Alt+W wished for, the key the menu entry offers Plasma
// and --add-shortcut gives GNOME.
inline constexpr const char* kLookUpShortcutId = "look-up";
inline constexpr const char* kLookUpTrigger = "CTRL+ALT+W";
[[nodiscard]] GlobalShortcutPortal::Shortcut LookUpShortcut();

}  // namespace wb

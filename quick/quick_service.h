#pragma once

#include <QObject>
#include <QString>

namespace wb {

// One quick window per session: the first program takes the bus name and offers Present; a
// program started while it runs asks it to present the new selection and ends.
class QuickService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.offline_woerterbuch.woerterbuch.Quick")
public:
    static constexpr const char* kBusName = "example.offline_woerterbuch.woerterbuch.Quick";
    static constexpr const char* kObjectPath = "/example/offline_woerterbuch/woerterbuch/Quick";

    using QObject::QObject;

    // Takes the name on the session bus; false when another program holds it (or there is no
    // bus, and so no other instance to find: `noBus` tells which).
    bool takeName(bool& noBus);
    // Asks the program holding the name to present; true when it answered.
    static bool AskRunning(const QString& activationToken);

public slots:
    // The activation token of the starting program (Wayland's xdg-activation, X11's startup
    // id), empty when it had none.
    Q_SCRIPTABLE void Present(const QString& activationToken);

signals:
    void presentAsked(const QString& activationToken);
};

}  // namespace wb

#pragma once

#include <QString>

namespace wb {

// What activating a result does: the translation goes to the clipboard where a program
// without a window of its own may set it (an X11 session), otherwise the dictionary window
// is started through the launcher of the menu entry. One window at a time: while the one
// started last still runs, it is raised instead (where an X11 window manager can be asked
// to; elsewhere it is left as it is), so that callers cannot open windows without end.
class ResultActivator {
public:
    explicit ResultActivator(QString programFolder);

    void activate(const QString& translation) const;
    // True when the clipboard now holds `text`.
    bool copy(const QString& text) const;
    void startWindow() const;
    // Whether this program holds the clipboard, and so must stay to hand it out.
    bool holdsClipboard() const;

private:
    // Whether the process started last is still the launcher or the window it became.
    bool windowRuns() const;

    QString launcher_;
    QString window_;
    mutable qint64 windowPid_ = 0;  // the process started last, 0 before
};

}  // namespace wb

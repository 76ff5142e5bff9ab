#pragma once

#include <QString>

#include <optional>

#include "process_stamp.h"

namespace wb {

// What activating a result does: the translation goes to the clipboard where a program
// without a window of its own may set it (an X11 session), otherwise the dictionary window
// is started through the launcher of the menu entry. One window at a time: while the one
// started last still runs, it is raised instead (where an X11 window manager can be asked
// to; elsewhere it is left as it is), so that callers cannot open windows without end. The
// window started last is kept in `recordPath` too (none when empty), so that this program,
// started anew after its idle end, still knows it.
class ResultActivator {
public:
    explicit ResultActivator(QString programFolder, QString recordPath = {});

    void activate(const QString& translation) const;
    // True when the clipboard now holds `text`.
    bool copy(const QString& text) const;
    void startWindow() const;
    // Whether this program holds the clipboard, and so must stay to hand it out.
    bool holdsClipboard() const;

private:
    // The process started last, while it runs: the launcher, or the window it became.
    std::optional<ProcessStamp> runningWindow() const;

    QString launcher_;
    QString recordPath_;
    mutable std::optional<ProcessStamp> started_;  // the process started last by this program
};

}  // namespace wb

#pragma once

#include <QString>

namespace wb {

// What activating a result does: the translation goes to the clipboard where a program
// without a window of its own may set it (an X11 session), otherwise the dictionary window
// is started through the launcher of the menu entry.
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
    QString launcher_;
};

}  // namespace wb

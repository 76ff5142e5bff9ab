#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <string>

#include "text.h"

namespace wb {

// The application title for a program file: the folder removed, everything from the first "."
// on cut off, every character after the first lower-cased ("ABC.DEF.EXE" gives "Abc").
[[nodiscard]] QString TitleFromProgramPath(const QString& path);

// The text of the error dialog for a Windows-1252 message: a full stop is added when the
// message is not empty and its last byte sorts after "." (so "!" and ")" get none).
[[nodiscard]] Text ErrorDialogText(const Text& message);

// The window system the window runs on when the user chose none (QT_QPA_PLATFORM empty): in
// a Wayland session that has Xwayland (DISPLAY set too) it is X11, where the window manager
// centres and frames the window; a Wayland client can place itself nowhere, and Qt would draw
// a title bar of its own. Nothing, leaving the choice to Qt, otherwise.
[[nodiscard]] const char* PlatformForSession(const char* chosenPlatform, const char* waylandDisplay,
                                             const char* display);

// The command line Qt is handed: the program's name alone, and the platform PlatformForSession
// gives, if any. Qt reads options of its own from the command line (caption, geometry, layout
// direction, platform, ...); the program takes none, so none may reach it. Given here rather
// than in the environment, so that the programs the window starts (a browser) choose their
// own. Qt keeps these until the application ends.
class ProgramNameOnly {
protected:
    // No name, as after an exec with an empty argument list, gives the program's usual one.
    explicit ProgramNameOnly(const char* programName);

    std::string name_;
    std::string platformOption_ = "-platform";
    std::string platform_;
    int argc_ = 1;
    char* argv_[4];
};

// The application object: owns the event loop, knows the title and turns an error escaping an
// event handler into the error dialog.
class TApplication : private ProgramNameOnly, public QApplication {
public:
    // `programName` is what the program was started as (argv[0]); nothing else of the command
    // line is used.
    explicit TApplication(const char* programName);

    // Heads the error dialogs. It is not the main window's caption, and Qt is never told it as
    // a display name, since Qt would append that to every window caption.
    const QString& title() const { return title_; }

    // Runs one event handler. An exception it throws stops here and is shown in the error
    // dialog, so that none ever unwinds through Qt's own frames; the program then carries on.
    template <class Handler>
    void dispatch(Handler&& handler) noexcept {
        try {
            handler();
        } catch (...) {
            showError(std::current_exception());
        }
    }

    // The modal error dialog: message (see ErrorDialogText), title, error icon, one OK button.
    void showError(std::exception_ptr error) noexcept;

private:
    QString title_;
};

}  // namespace wb

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace wb {

// GNOME lets no program take a global shortcut by itself: these add one to, and remove it
// from, the user's custom keybindings (GNOME's settings schema
// org.gnome.settings-daemon.plugins.media-keys), only when the user runs them, through the
// `gsettings` tool. Each returns an empty text when it did what it says, else why not.
inline constexpr const char* kShortcutBinding = "<Control><Alt>w";
inline constexpr const char* kShortcutPath =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/woerterbuch-quick/";

// Adds (or rewrites) the keybinding that runs the program at `program` on `binding`.
QString AddGnomeShortcut(const QString& program, const QString& binding);
// Removes it; nothing to remove is no error.
QString RemoveGnomeShortcut();

// The command line that runs `program` as GNOME reads a keybinding's command: a word of the
// shell's quoting (GLib's g_shell_parse_argv), the path as it stands when it holds nothing
// but letters, digits and @%+=:,./_- and in single quotes otherwise, each quote of its own
// written '\''. A percent sign stays single: GNOME's settings daemon doubles it itself before
// the desktop entry's rules read the line.
[[nodiscard]] QString CommandLineOf(const QString& program);

// GVariant's text form of a list of strings, as gsettings prints and takes it: "@as []",
// "['/a/', '/b/']". Nothing for text of another form; the paths GNOME writes hold no quotes.
[[nodiscard]] std::optional<QStringList> ParseStringList(const QString& text);
[[nodiscard]] QString StringListText(const QStringList& items);

}  // namespace wb

/*
 * Adds a custom keybinding to GNOME's settings, or takes it away, by running gsettings once for
 * each read or write and waiting for it to end. The bindings live in two places: a list of paths,
 * and under each path the values name, command and binding. Both public operations read the list
 * first and stop there if it cannot be read, so nothing is written on a guess. Adding writes the
 * values before the path is listed; removing goes the other way round. Failures travel up as text,
 * and an empty text means success.
 */
#include "gnome_shortcut.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace wb {

namespace {

constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kListKey = "custom-keybindings";
constexpr const char* kBindingSchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
// Holds for a single run of the tool; adding a shortcut may need five, one after another.
constexpr int kToolTimeoutMs = 10000;

struct ToolRun {
    QString output;
    QString failure;  // empty when it ended well
};

// Runs gsettings with `arguments` as they stand: no shell sees them.
ToolRun Gsettings(const QStringList& arguments) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (tool.isEmpty())
        return {{}, QStringLiteral("gsettings is not installed (Debian package libglib2.0-bin)")};
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) {
        // Killed and waited for, so that no running child is left when the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return {{}, QStringLiteral("gsettings did not answer")};
    }
    const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {{}, error.isEmpty() ? QStringLiteral("gsettings failed") : error};
    return {QString::fromUtf8(process.readAllStandardOutput()).trimmed(), {}};
}

// The binding schema has no path of its own, so gsettings needs it as schema:path.
QString BindingSchemaAt() {
    return QStringLiteral("%1:%2").arg(QLatin1String(kBindingSchema), QLatin1String(kShortcutPath));
}

// The list of custom keybindings, or why it cannot be read (GNOME's schema missing).
std::optional<QStringList> ReadList(QString& failure) {
    const ToolRun run =
        Gsettings({QStringLiteral("get"), QLatin1String(kListSchema), QLatin1String(kListKey)});
    if (!run.failure.isEmpty()) {
        failure = run.failure;
        return std::nullopt;
    }
    std::optional<QStringList> list = ParseStringList(run.output);
    if (!list) failure = QStringLiteral("gsettings gave an unexpected list: %1").arg(run.output);
    return list;
}

// Replaces the whole list: pass the other programs' entries along as they were read.
QString WriteList(const QStringList& list) {
    return Gsettings({QStringLiteral("set"), QLatin1String(kListSchema), QLatin1String(kListKey),
                      StringListText(list)})
        .failure;
}

}  // namespace

std::optional<QStringList> ParseStringList(const QString& text) {
    QString rest = text.trimmed();
    // An empty list is printed with its type, "@as []", as bare brackets would not tell it.
    if (rest.startsWith(QLatin1String("@as"))) rest = rest.mid(3).trimmed();
    if (!rest.startsWith(QLatin1Char('[')) || !rest.endsWith(QLatin1Char(']'))) return std::nullopt;
    rest = rest.mid(1, rest.size() - 2).trimmed();
    QStringList items;
    if (rest.isEmpty()) return items;
    // An item with a comma inside, such as 'a,b', falls into 'a and b', whose ends do not match,
    // so the whole text is refused.
    for (const QString& part : rest.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.size() < 2 || item.front() != item.back() ||
            (item.front() != QLatin1Char('\'') && item.front() != QLatin1Char('"')))
            return std::nullopt;
        items.append(item.mid(1, item.size() - 2));
    }
    return items;
}

QString StringListText(const QStringList& items) {
    QStringList quoted;
    for (const QString& item : items) quoted.append(QLatin1Char('\'') + item + QLatin1Char('\''));
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

// A path like /opt/it's becomes '/opt/it'\''s': the quote closes, an escaped one follows, and a
// new one opens. Letters outside ASCII are quoted too, and an empty program gives ''.
QString CommandLineOf(const QString& program) {
    const auto plain = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               QStringView(u"@%+=:,./_-").contains(c);
    };
    if (!program.isEmpty() && std::all_of(program.begin(), program.end(), plain)) return program;
    QString quoted = program;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString AddGnomeShortcut(const QString& program, const QString& binding) {
    QString failure;
    std::optional<QStringList> list = ReadList(failure);
    if (!list) return failure;
    const QString schema = BindingSchemaAt();
    for (const auto& [key, value] :
         {std::pair{QStringLiteral("name"), QStringLiteral("Wort nachschlagen (woerterbuch)")},
          std::pair{QStringLiteral("command"), CommandLineOf(program)},
          std::pair{QStringLiteral("binding"), binding}}) {
        // gsettings takes a GVariant: a string in quotes, its own quotes escaped.
        QString quoted = value;
        // Backslashes go first; otherwise those put before the quotes would be doubled in turn.
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\''), QLatin1String("\\'"));
        if (const ToolRun run = Gsettings({QStringLiteral("set"), schema, key,
                                           QLatin1Char('\'') + quoted + QLatin1Char('\'')});
            !run.failure.isEmpty())
            return run.failure;
    }
    // Listed already, the path is not appended twice; the values above were still rewritten.
    if (list->contains(QLatin1String(kShortcutPath))) return {};
    list->append(QLatin1String(kShortcutPath));
    return WriteList(*list);
}

QString RemoveGnomeShortcut() {
    QString failure;
    std::optional<QStringList> list = ReadList(failure);
    if (!list) return failure;
    // The list is written only if the path was in it.
    if (list->removeAll(QLatin1String(kShortcutPath)) > 0)
        if (QString written = WriteList(*list); !written.isEmpty()) return written;
    // Reset even when the path was not listed, which clears values left by an add that stopped
    // halfway.
    for (const QString& key :
         {QStringLiteral("name"), QStringLiteral("command"), QStringLiteral("binding")})
        if (const ToolRun run = Gsettings({QStringLiteral("reset"), BindingSchemaAt(), key});
            !run.failure.isEmpty())
            return run.failure;
    return {};
}

}  // namespace wb

#include "application.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <cstdlib>

#include "cp1252.h"

// Outside any namespace, as Q_INIT_RESOURCE asks. The pictures live in a static library, whose
// resource initialiser the linker would otherwise leave out.
static void InitPictureResources() { Q_INIT_RESOURCE(woerterbuch); }

namespace wb {

namespace {

// What an exception says, as Windows-1252 bytes: the file errors carry their German message in
// that character set, and the standard library's messages are plain ASCII.
Text MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unbekannter Fehler";
    }
}

}  // namespace

QString TitleFromProgramPath(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    // The first character may be a surrogate pair; it keeps its case as a whole.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

Text ErrorDialogText(const Text& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 0x2E) return message + ".";
    return message;
}

const char* PlatformForSession(const char* chosenPlatform, const char* waylandDisplay,
                               const char* display) {
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (set(chosenPlatform) || !set(waylandDisplay) || !set(display)) return nullptr;
    return "xcb";
}

ProgramNameOnly::ProgramNameOnly(const char* programName)
    : name_(programName != nullptr && *programName != '\0' ? programName : "woerterbuch"),
      argv_{name_.data(), nullptr, nullptr, nullptr} {
    const char* platform = PlatformForSession(
        std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    if (platform == nullptr) return;
    platform_ = platform;
    argv_[1] = platformOption_.data();
    argv_[2] = platform_.data();
    argc_ = 3;
}

TApplication::TApplication(const char* programName)
    : ProgramNameOnly(programName),
      QApplication(argc_, argv_),
      title_(TitleFromProgramPath(applicationFilePath())) {
    InitPictureResources();
    setWindowIcon(QIcon(QStringLiteral(":/woerterbuch.png")));
}

void TApplication::showError(std::exception_ptr error) noexcept {
    try {
        const QString text =
            QString::fromStdString(Cp1252ToUtf8(ErrorDialogText(MessageOf(error))));
        const QPointer<QWidget> before = activeWindow();
        QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, before);
        // A message is never markup, whatever characters it holds.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        // Not every window system hands the activation back by itself.
        if (before && before->isVisible()) before->activateWindow();
    } catch (const std::exception& e) {
        // Nothing is left to show the error with; it must not unwind further all the same.
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "error dialog failed\n");
    }
}

}  // namespace wb

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "application.h"
#include "program_manners.h"
#include "url_opener.h"
#include "wb_m.h"

namespace {

constexpr const char* kProgram = "woerterbuch";
constexpr const char* kUsage =
    "Usage: woerterbuch\n"
    "Opens the dictionary window, which searches the word list woerter.txt of the\n"
    "current folder at every press of Search. It takes no other command line.\n"
    "  -h, --help  print this help\n"
    "  --version   print the program's name and version\n";

// --version and --help, as the other programs answer them, given alone; false for any other
// command line, which the window leaves unread.
bool AnswersAsking(int argc, char** argv) {
    if (argc != 2) return false;
    const char* asked = argv[1];
    if (std::strcmp(asked, "--version") == 0) {
        std::fputs(wb::VersionText(kProgram).c_str(), stdout);
    } else if (std::strcmp(asked, "--help") == 0 || std::strcmp(asked, "-h") == 0) {
        std::fputs(kUsage, stdout);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswersAsking(argc, argv)) return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    // Otherwise the program takes no command line; whatever it is given is left unread.
    wb::TApplication application(argc > 0 ? argv[0] : nullptr);
    wb::DesktopUrlOpener links;
    std::unique_ptr<wb::TForm1> Form1;
    try {
        Form1 = std::make_unique<wb::TForm1>(application, links);
    } catch (...) {
        // Only a damaged picture built into the program can get here.
        application.showError(std::current_exception());
        return EXIT_FAILURE;
    }
    Form1->show();
    // A window manager activates a new window by itself; without one the program would start
    // with no keyboard focus at all.
    Form1->activateWindow();
    return application.exec();
}

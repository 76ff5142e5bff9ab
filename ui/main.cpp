#include <cstdlib>
#include <exception>
#include <memory>

#include "application.h"
#include "url_opener.h"
#include "wb_m.h"

int main(int argc, char** argv) {
    // The program takes no command line; whatever it is given is left unread.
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

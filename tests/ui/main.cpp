// The window's tests. They run on whatever Qt platform QT_QPA_PLATFORM names; CTest runs them
// once offscreen and once on a virtual X server.

#include "application.h"
#include "ui_tests.h"

int main(int argc, char** argv) {
    wb::TApplication application(argc, argv);
    // Each test closes its own window; that must not end the test program.
    application.setQuitOnLastWindowClosed(false);

    using Run = int (*)(int, char**);
    int failures = 0;
    for (Run run : {wb::test::RunShellTests, wb::test::RunClickableTests,
                    wb::test::RunPlacementTests, wb::test::RunResultListTests,
                    wb::test::RunFormTests, wb::test::RunCaptionTests})
        failures += run(argc, argv);
    return failures == 0 ? 0 : 1;
}

// The window's tests. They run on whatever Qt platform QT_QPA_PLATFORM names; CTest runs them
// once offscreen and once on a virtual X server. Given "--scaled" first, the program runs the
// scaling tests instead, which expect QT_SCALE_FACTOR=2; given "--window-manager", the tests
// that need a window manager at work (run_under_openbox.sh).

#include <cstring>
#include <vector>

#include "application.h"
#include "ui_tests.h"

int main(int argc, char** argv) {
    using Run = int (*)(int, char**);
    std::vector<Run> runs = {wb::test::RunShellTests,        wb::test::RunClickableTests,
                             wb::test::RunPlacementTests,    wb::test::RunResultListTests,
                             wb::test::RunResultLayoutTests, wb::test::RunFormTests,
                             wb::test::RunCaptionTests,      wb::test::RunAccessibilityTests};
    std::vector<char*> arguments(argv, argv + argc);
    // QTest would take an option of its own for a test function's name.
    if (argc > 1 && std::strcmp(argv[1], "--scaled") == 0) {
        runs = {wb::test::RunScalingTests};
        arguments.erase(arguments.begin() + 1);
    } else if (argc > 1 && std::strcmp(argv[1], "--window-manager") == 0) {
        runs = {wb::test::RunWindowManagerTests};
        arguments.erase(arguments.begin() + 1);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    // QTest reads its own options from the arguments handed to qExec.
    wb::TApplication application(arguments[0]);
    // Each test closes its own window; that must not end the test program.
    application.setQuitOnLastWindowClosed(false);

    int failures = 0;
    for (Run run : runs) failures += run(count, arguments.data());
    return failures == 0 ? 0 : 1;
}

#pragma once

// Each test file runs its test class here; the result is QTest::qExec's.
namespace wb::test {

int RunShellTests(int argc, char** argv);
int RunClickableTests(int argc, char** argv);
int RunPlacementTests(int argc, char** argv);
int RunResultListTests(int argc, char** argv);
int RunResultLayoutTests(int argc, char** argv);
int RunFormTests(int argc, char** argv);
int RunCaptionTests(int argc, char** argv);
int RunAccessibilityTests(int argc, char** argv);
// Only in a run at a device pixel ratio of 2; see main.cpp.
int RunScalingTests(int argc, char** argv);
// Only in a run under a window manager; see main.cpp.
int RunWindowManagerTests(int argc, char** argv);

}  // namespace wb::test

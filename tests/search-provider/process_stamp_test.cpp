#include "process_stamp.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace wb {
namespace {

// The fields of a stat line after the command name, with `state`, `flags` and the start time
// 98765.
std::string StatTail(const char* state, const char* flags = "4194560") {
    return std::string(" ") + state + " 1 2 3 4 5 " + flags +
           " 7 8 9 10 11 12 13 14 15 16 17 18 98765 20 21\n";
}

struct StatCase {
    const char* name;
    std::string stat;  // the stat file of process 42; none when empty
    std::optional<quint64> ticks;
};

void PrintTo(const StatCase& c, std::ostream* out) { *out << c.name; }

class StampOfStat : public ::testing::TestWithParam<StatCase> {};

TEST_P(StampOfStat, ReadsTheStartTimeOfARunningProcessOnly) {
    const StatCase& c = GetParam();
    const test::TempDir proc(false);
    if (!c.stat.empty()) {
        std::filesystem::create_directory(proc.path() / "42");
        proc.write("42/stat", c.stat);
    }
    const std::optional<ProcessStamp> stamp =
        StampOf(42, QString::fromStdString(proc.path().string()));
    ASSERT_EQ(stamp.has_value(), c.ticks.has_value());
    if (!stamp) return;
    EXPECT_EQ(stamp->pid, 42);
    EXPECT_EQ(stamp->startTicks, *c.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StampOfStat,
    ::testing::Values(
        StatCase{"Sleeping", "42 (woerterbuch)" + StatTail("S"), 98765},
        StatCase{"Running", "42 (sh)" + StatTail("R"), 98765},
        // A command name may hold what the fields are told apart by.
        StatCase{"NameWithSpacesAndParens", "42 (a) b (c d)" + StatTail("S"), 98765},
        StatCase{"Zombie", "42 (woerterbuch)" + StatTail("Z"), std::nullopt},
        StatCase{"Dead", "42 (woerterbuch)" + StatTail("X"), std::nullopt},
        // Killed a moment ago: still "R", with PF_EXITING among its flags.
        StatCase{"OnItsWayOut", "42 (woerterbuch)" + StatTail("R", "4195340"), std::nullopt},
        StatCase{"NoSuchProcess", "", std::nullopt},
        StatCase{"CutShort", "42 (woerterbuch) S 1 2 3\n", std::nullopt},
        StatCase{"NoNameEnd",
                 "42 woerterbuch S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 "
                 "98765 20\n",
                 std::nullopt},
        StatCase{"StartTimeNotANumber",
                 "42 (w) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 9x765 20\n", std::nullopt},
        StatCase{"FlagsNotANumber", "42 (w)" + StatTail("S", "-1"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StampOf, TellsThisProcessFromOneThatHasEnded) {
    const std::optional<ProcessStamp> self = StampOf(::getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(StampOf(::getpid()), self);
    EXPECT_FALSE(StampOf(0));
    EXPECT_FALSE(StampOf(-1));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    const std::optional<ProcessStamp> started = StampOf(child);
    // Ended and not yet reaped, it is a zombie, which no longer runs.
    int status = 0;
    while (started && StampOf(child)) ::usleep(1000);
    EXPECT_FALSE(StampOf(child));
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(StampOf(child));
    // A child is started after this process, so its clock ticks can only be as many or more.
    if (started) {
        EXPECT_GE(started->startTicks, self->startTicks);
    }
}

TEST(ProcessStamp, RoundTripsAndRefusesAnythingElse) {
    const ProcessStamp stamp{4083, 2026571};
    EXPECT_EQ(FormatStamp(stamp), QByteArray("4083 2026571\n"));
    EXPECT_EQ(ParseStamp(FormatStamp(stamp)), stamp);
    for (const char* bad :
         {"", "\n", "4083\n", "4083 2026571", " 4083 2026571\n", "4083  2026571\n",
          "-4083 2026571\n", "0 2026571\n", "+4083 1\n", "4083 1 2\n", "4083 1x\n",
          "99999999999999999999 1\n", "4083 99999999999999999999999\n"})
        EXPECT_FALSE(ParseStamp(QByteArrayView(bad))) << bad;
}

}  // namespace
}  // namespace wb

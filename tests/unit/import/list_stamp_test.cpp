/*
 * Checks the stamp that records which list file an import wrote, from what source and with which
 * output version. ListStamp::For takes the identity from a stat result, text and Parse carry it to
 * disk and back, and describes or versionOf compare it with a file found later. CheckStampedList
 * puts these together for a list and the ".stamp" file beside it, and tells whether the list is
 * missing, the user's own, outdated or up to date.
 */
#include "list_stamp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "temp_dir.h"

namespace wb {
namespace {

// Uses lstat so that a link is seen as a link and not as the file it points to. The word "struct"
// is needed in the return type because stat is also the name of a function.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

TEST(ListStamp, ReadsWhatItWrites) {
    struct stat list {};
    // The values are made up and all differ, so two fields swapped in the text would show. The
    // "list" line holds device, inode, size, and the seconds and nanoseconds of the last change,
    // in that order.
    list.st_mode = S_IFREG | 0644;
    list.st_dev = 2049;
    list.st_ino = 123456;
    list.st_size = 35000000;
    list.st_mtim = {1700000000, 123456789};
    const ListStamp stamp = ListStamp::For(list, "/usr/share/trans/de-en");
    EXPECT_EQ(stamp.text(),
              "woerterbuch-import stamp\noutput-version " + std::to_string(kOutputVersion) +
                  "\nsource /usr/share/trans/de-en\nlist 2049 123456 35000000 1700000000 "
                  "123456789\n");
    const std::optional<ListStamp> read = ListStamp::Parse(stamp.text());
    // ASSERT ends the test here, since the lines below dereference the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->outputVersion, kOutputVersion);
    EXPECT_EQ(read->source, "/usr/share/trans/de-en");
    EXPECT_TRUE(read->describes(list));
}

TEST(ListStamp, DescribesOnlyTheVeryFileItWasMadeFor) {
    struct stat list {};
    list.st_mode = S_IFREG | 0644;
    list.st_dev = 1;
    list.st_ino = 2;
    list.st_size = 3;
    list.st_mtim = {4, 5};
    const ListStamp stamp = ListStamp::For(list, "x");
    // Each change touches one field, so every part of the identity is shown to count by itself.
    // The link keeps all the numbers and differs in its mode alone: a stamp describes regular
    // files only.
    const struct {
        const char* what;
        void (*change)(struct stat&);
    } changes[] = {
        {"another device", [](struct stat& s) { s.st_dev = 9; }},
        {"another file", [](struct stat& s) { s.st_ino = 9; }},
        {"written over, longer", [](struct stat& s) { s.st_size = 9; }},
        {"written over, as long", [](struct stat& s) { s.st_mtim.tv_nsec = 9; }},
        {"a second later", [](struct stat& s) { s.st_mtim.tv_sec = 9; }},
        {"a link", [](struct stat& s) { s.st_mode = S_IFLNK | 0777; }},
    };
    for (const auto& c : changes) {
        // Starts from a fresh copy each time, or the changes would pile up and the later ones
        // would prove nothing.
        struct stat other = list;
        c.change(other);
        EXPECT_FALSE(stamp.describes(other)) << c.what;
    }
}

TEST(ListStamp, RefusesWhatIsNoStamp) {
    const std::string good =
        "woerterbuch-import stamp\noutput-version 2\nsource s\nlist 1 2 3 4 5\n";
    // The sound text must parse first, so that a refusal below comes from the one thing changed.
    // The form is strict: the final newline, the order of the lines and five whole numbers after
    // "list" are all required.
    ASSERT_TRUE(ListStamp::Parse(good));
    for (const std::string& text : {
             std::string(),
             std::string("Haus|house\r\n"),
             good.substr(0, good.size() - 1),  // cut short
             good + "more\n",
             std::string(
                 "woerterbuch-import stamp\noutput-version two\nsource s\nlist 1 2 3 4 5\n"),
             std::string("woerterbuch-import stamp\noutput-version 2\nsource s\nlist 1 2 3 4\n"),
             std::string("woerterbuch-import stamp\noutput-version 2\nsource s\nlist 1 2 3 4 5x\n"),
             std::string("woerterbuch-import stamp\nsource s\noutput-version 2\nlist 1 2 3 4 5\n"),
         })
        EXPECT_FALSE(ListStamp::Parse(text)) << text;
}

// While a new list takes an outdated one's place, the stamp describes both.
TEST(ListStamp, DescribesTheNextListWithItsOwnVersion) {
    struct stat old {};
    old.st_mode = S_IFREG | 0644;
    old.st_dev = 1;
    old.st_ino = 2;
    old.st_size = 3;
    old.st_mtim = {4, 5};
    struct stat next = old;
    next.st_ino = 20;
    next.st_size = 30;
    ListStamp stamp = ListStamp::For(old, "de-en");
    // Set back to 1 to play the older importer. WithNext must leave this version alone and give
    // the new file the current one.
    stamp.outputVersion = 1;
    const ListStamp both = stamp.WithNext(next);
    EXPECT_EQ(both.text(),
              "woerterbuch-import stamp\noutput-version 1\nsource de-en\n"
              "list 1 2 3 4 5\nnext " +
                  std::to_string(kOutputVersion) + " 1 20 30 4 5\n");
    const std::optional<ListStamp> read = ListStamp::Parse(both.text());
    ASSERT_TRUE(read);
    // versionOf tells which of the two files it was given, while describes answers for the "list"
    // line alone. A file that matches neither entry has no version.
    EXPECT_EQ(read->versionOf(old), 1);
    EXPECT_EQ(read->versionOf(next), kOutputVersion);
    EXPECT_TRUE(read->describes(old));
    EXPECT_FALSE(read->describes(next));
    struct stat other = next;
    other.st_mtim.tv_nsec = 6;
    EXPECT_EQ(read->versionOf(other), std::nullopt);
    // At most one "next" line may follow, and it needs a version and all five numbers; the text
    // below has just four after the 3.
    EXPECT_FALSE(ListStamp::Parse(both.text() + "next 3 1 2 3 4 5\n"));
    EXPECT_FALSE(ListStamp::Parse(stamp.text() + "next 3 1 2 3 4\n"));
}

TEST(CheckStampedList, TellsWhatAnUpdateIsToDo) {
    const test::TempDir dir(false);
    const std::string list = (dir.path() / "woerter.txt").string();
    EXPECT_EQ(CheckStampedList(list), StampedList::Missing);
    dir.write("woerter.txt", "Haus|house\r\n");
    EXPECT_EQ(CheckStampedList(list), StampedList::Own);  // no stamp

    // The stamp has to be made after the list is written, because it records the size, inode and
    // time of that very file.
    ListStamp stamp = ListStamp::For(StatusOf(list), "de-en");
    dir.write("woerter.txt.stamp", stamp.text());
    EXPECT_EQ(CheckStampedList(list), StampedList::UpToDate);
    stamp.outputVersion = kOutputVersion + 1;
    dir.write("woerter.txt.stamp", stamp.text());
    EXPECT_EQ(CheckStampedList(list), StampedList::UpToDate);  // a newer importer made it
    stamp.outputVersion = kOutputVersion - 1;
    dir.write("woerter.txt.stamp", stamp.text());
    EXPECT_EQ(CheckStampedList(list), StampedList::Outdated);

    // Killed after the new list was put in place, before its own stamp followed.
    struct stat other = StatusOf(list);
    // Another inode makes the "list" line describe a file that is gone, so just the "next" line
    // matches the list on disk.
    other.st_ino += 1;
    dir.write("woerter.txt.stamp", ListStamp::For(other, "de-en").WithNext(StatusOf(list)).text());
    EXPECT_EQ(CheckStampedList(list), StampedList::UpToDate);

    // A stamp that cannot be read counts like none, so the list is taken for the user's own.
    dir.write("woerter.txt.stamp", "garbage");
    EXPECT_EQ(CheckStampedList(list), StampedList::Own);
    // This stamp has the older version, so the list would be Outdated if it still matched. The new
    // text is 11 bytes against 12 before, so the size already differs even if the clock has not
    // moved on.
    dir.write("woerter.txt.stamp", stamp.text());
    dir.write("woerter.txt", "Mein|mine\r\n");  // the user's own, written over it
    EXPECT_EQ(CheckStampedList(list), StampedList::Own);
}

}  // namespace
}  // namespace wb

// The saved index as the provider meets it on the disk: damaged, cut short or written over
// while mapped, not writable, left behind by a save cut short; and the list written over in
// place while it is searched.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base_forms.h"
#include "dictionary_io_error.h"
#include "fault_file_system.h"
#include "forgiving_index.h"
#include "forgiving_search.h"
#include "sanitizers.h"
#include "temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<BaseForms> NoForms() { return std::make_unique<BaseForms>("/nonexistent"); }

// Lines "HausN|houseN": large enough that the saved index spans many pages.
std::string NumberedList(int lines) {
    std::string list;
    for (int i = 0; i < lines; ++i)
        list += "Haus" + std::to_string(i) + "|house" + std::to_string(i) + "\r\n";
    return list;
}

std::set<std::string> LinesOf(const std::string& list) {
    std::set<std::string> lines;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find("\r\n", at);
        lines.insert(list.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

void WriteAt(const std::string& path, off_t at, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

class SavedIndexTest : public ::testing::Test {
protected:
    test::TempDir dir{false};
    std::string path = (dir.path() / "woerter.txt").string();
    std::string saved = (dir.path() / "search-index").string();
    std::vector<std::string> notes;

    void writeList(std::string_view bytes) const {
        dir.write("new.txt", bytes);
        fs::rename(dir.path() / "new.txt", path);
    }
    void saveIndex() const {
        ForgivingSearch first(path, NoForms, saved);
        first.prepare();
        ASSERT_TRUE(first.indexIsMapped());
    }
    // Every match is a whole line of `list`.
    static void ExpectLinesOf(const std::set<std::string>& lines,
                              const std::vector<ForgivingMatch>& matches) {
        for (const ForgivingMatch& match : matches)
            EXPECT_TRUE(lines.count(match.left + "|" + match.right))
                << "not a line of the list: " << match.left << "|" << match.right;
    }
};

TEST_F(SavedIndexTest, CutShortWhileMappedItIsDroppedAndTheQueryAnswered) {
    const std::string list = NumberedList(20000);
    writeList(list);
    saveIndex();
    ForgivingSearch search(path, NoForms, saved);
    search.startIndexing();
    ASSERT_TRUE(search.indexIsMapped());
    fs::resize_file(saved, fs::file_size(saved) / 2);
    // Every part of the mapping past the new end is read by one of these.
    for (const char* query : {"haus19999", "house7", "haus", "hause12345", "ouse1999"}) {
        const std::vector<ForgivingMatch> matches = search.search(query, 20);
        ExpectLinesOf(LinesOf(list), matches);
    }
    const std::vector<ForgivingMatch> exact = search.search("haus19999", 20);
    ASSERT_FALSE(exact.empty());
    EXPECT_EQ(exact.front().right, "house19999");
    // Made anew, and saved whole again.
    search.prepare();
    EXPECT_TRUE(search.indexIsMapped());
    EXPECT_TRUE(ForgivingIndex::Load(saved, IdentityOf(path.c_str())));
}

TEST_F(SavedIndexTest, WrittenOverWhileMappedNoQueryAnswersWhatTheListDoesNotHold) {
    const std::string list = NumberedList(20000);
    const std::set<std::string> lines = LinesOf(list);
    writeList(list);
    saveIndex();
    const std::uintmax_t size = fs::file_size(saved);
    std::mt19937 random(22);
    for (int round = 0; round < 20; ++round) {
        ForgivingSearch search(path, NoForms, saved);
        search.setNotes([this](const std::string& note) { notes.push_back(note); });
        search.startIndexing();
        ASSERT_TRUE(search.indexIsMapped());
        std::string noise(200, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        WriteAt(saved, static_cast<off_t>(random() % (size - noise.size())), noise);
        for (const char* query : {"haus1234", "house", "haus", "hause999", "use77", "x"})
            ExpectLinesOf(lines, search.search(query, 20));
        // Noticed, and made anew from the list (a list this small within the next query).
        search.prepare();
        EXPECT_TRUE(search.indexIsMapped());
        const std::vector<ForgivingMatch> exact = search.search("haus1234", 20);
        ASSERT_FALSE(exact.empty());
        EXPECT_EQ(exact.front().right, "house1234");
    }
}

TEST_F(SavedIndexTest, DamagedWhileStoppedItIsToldOnceAndMadeAnew) {
    const std::string list = NumberedList(20000);
    writeList(list);
    saveIndex();
    const FileIdentity identity = IdentityOf(path.c_str());
    // A block of zeros where the keys lie, as a disk that lost a block leaves it.
    const std::uintmax_t size = fs::file_size(saved);
    WriteAt(saved, static_cast<off_t>(size / 3 / 4096 * 4096), std::string(4096, '\0'));
    ForgivingIndex::NotLoaded why{};
    EXPECT_FALSE(ForgivingIndex::Load(saved, identity, &why));
    EXPECT_EQ(why, ForgivingIndex::NotLoaded::Damaged);

    ForgivingSearch search(path, NoForms, saved);
    search.setNotes([this](const std::string& note) { notes.push_back(note); });
    search.startIndexing();
    EXPECT_FALSE(search.indexIsMapped());
    search.prepare();
    EXPECT_TRUE(search.indexIsMapped());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(saved), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("damaged"), std::string::npos) << notes[0];
    EXPECT_TRUE(ForgivingIndex::Load(saved, identity, &why));

    // Another list, or none that fits: not damaged, only outdated; nothing to tell.
    EXPECT_FALSE(ForgivingIndex::Load(saved, FileIdentity{.known = true}, &why));
    EXPECT_EQ(why, ForgivingIndex::NotLoaded::Outdated);
    EXPECT_FALSE(ForgivingIndex::Load(saved + "-none", identity, &why));
    EXPECT_EQ(why, ForgivingIndex::NotLoaded::Missing);
}

// Wherever a disk loses a block or flips a byte, the file is refused: in the keys, the folded
// text and the words too, where no order or bound of its parts could tell.
TEST_F(SavedIndexTest, ABlockOfZerosOrAByteChangedAnywhereIsRefused) {
    writeList(NumberedList(20000));
    saveIndex();
    const FileIdentity identity = IdentityOf(path.c_str());
    std::string good;
    {
        std::ifstream in(saved, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(good.size(), 64u * 4096);
    constexpr std::size_t kBlock = 4096;
    for (std::size_t at = 0; at < good.size(); at += kBlock) {
        const std::size_t size = std::min(kBlock, good.size() - at);
        std::string changed = good.substr(at, size);
        std::string flipped = changed;
        flipped[size / 2] = static_cast<char>(flipped[size / 2] ^ 0x10);
        for (const std::string& damage : {std::string(size, '\0'), flipped}) {
            if (damage == changed) continue;
            WriteAt(saved, static_cast<off_t>(at), damage);
            ForgivingIndex::NotLoaded why{};
            EXPECT_FALSE(ForgivingIndex::Load(saved, identity, &why)) << "damaged at " << at;
            // The first block holds what the file was made for, which then names another list.
            if (at > 0) {
                EXPECT_EQ(why, ForgivingIndex::NotLoaded::Damaged) << "at " << at;
            }
            WriteAt(saved, static_cast<off_t>(at), changed);
        }
        if (HasFailure()) break;
    }
    EXPECT_TRUE(ForgivingIndex::Load(saved, identity));
}

// Whatever fails while a saved index is mapped, the list opened for it is closed, through the
// file system that opened it.
TEST_F(SavedIndexTest, NoDescriptorIsLeftOpenWhenMappingTheSavedIndexThrows) {
    writeList(NumberedList(2000));
    saveIndex();
    const std::uintmax_t size = fs::file_size(saved);
    WriteAt(saved, static_cast<off_t>(size / 2 / 4096 * 4096), std::string(4096, '\0'));
    test::FaultFileSystem files;
    ForgivingSearch search(path, NoForms, saved, files);
    // Told that the index is damaged, with the list open: the note is where it throws.
    search.setNotes([](const std::string&) { throw std::runtime_error("no room for a note"); });
    const std::size_t before = OpenDescriptors();
    EXPECT_THROW(search.startIndexing(), std::runtime_error);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_GT(files.opens, 0);
    EXPECT_TRUE(files.allReleased());
}

// The provider's first call after it imported the list answers before the index is saved:
// the save is finished beside the queries, and by the way out at the latest.
TEST_F(SavedIndexTest, PreparedForQueriesItAnswersAtOnceAndTheIndexIsSavedAllTheSame) {
    const std::string list = NumberedList(20000);
    writeList(list);
    {
        ForgivingSearch search(path, NoForms, saved);
        search.prepareForQueries();
        ASSERT_TRUE(search.indexed());
        const std::vector<ForgivingMatch> matches = search.search("haus12345", 20);
        ASSERT_FALSE(matches.empty());
        EXPECT_EQ(matches.front().right, "house12345");
    }
    EXPECT_TRUE(ForgivingIndex::Load(saved, IdentityOf(path.c_str())));
    ForgivingSearch next(path, NoForms, saved);
    next.startIndexing();
    EXPECT_TRUE(next.indexIsMapped());
    EXPECT_TRUE(next.saveProblem().empty());
}

TEST_F(SavedIndexTest, AnIndexThatCannotBeSavedSaysWhereAndWhyOnce) {
    writeList(NumberedList(100));
    // The cache folder is a file.
    dir.write("cache", "not a folder");
    const std::string blocked = (dir.path() / "cache" / "search-index").string();
    ForgivingSearch search(path, NoForms, blocked);
    search.setNotes([this](const std::string& note) { notes.push_back(note); });
    search.prepare();
    EXPECT_TRUE(search.indexed());
    EXPECT_FALSE(search.indexIsMapped());
    EXPECT_NE(search.saveProblem().find(blocked), std::string::npos) << search.saveProblem();
    EXPECT_NE(search.saveProblem().find(std::strerror(ENOTDIR)), std::string::npos)
        << search.saveProblem();
    // Another list, built again and not saved again: told once all the same.
    writeList(NumberedList(101));
    search.prepare();
    EXPECT_EQ(notes, std::vector<std::string>{search.saveProblem()});

    ForgivingSearch fine(path, NoForms, saved);
    fine.prepare();
    EXPECT_TRUE(fine.saveProblem().empty());
    EXPECT_TRUE(fine.indexIsMapped());
}

TEST_F(SavedIndexTest, LeftoversOfASaveCutShortGoOnceAMinuteOld) {
    writeList(NumberedList(100));
    const auto leftover = [this](const std::string& name, int secondsAgo) {
        dir.write(name, "half an index");
        const fs::path at = dir.path() / name;
        fs::last_write_time(at, fs::last_write_time(at) - std::chrono::seconds(secondsAgo));
        return at;
    };
    const fs::path old = leftover("search-index.aB3xY9", 120);
    const fs::path young = leftover("search-index.Qw7Er2", 5);
    const fs::path otherName = leftover("search-index.old", 120);
    const fs::path otherStem = leftover("woerter.txt.aB3xY9", 120);
    ForgivingSearch search(path, NoForms, saved);
    search.startIndexing();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(young));
    EXPECT_TRUE(fs::exists(otherName));
    EXPECT_TRUE(fs::exists(otherStem));
    search.prepare();
    // Saving leaves nothing beside the index either.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"woerter.txt", "search-index", "search-index.Qw7Er2",
                                            "search-index.old", "woerter.txt.aB3xY9"}));
}

// Four versions of a list, all of one size, written over one another in place while it is
// searched: every answer is a line of one version.
TEST_F(SavedIndexTest, AListWrittenOverInPlaceWhileSearchedAnswersWholeLinesOfOneVersion) {
    std::vector<std::string> versions;
    std::set<std::string> lines;
    for (const char* stem : {"Rort", "Sort", "Tort", "Uort"}) {
        std::string version;
        for (int i = 0; i < 4000; ++i) {
            const std::string number = std::to_string(100000 + i);
            version += std::string(stem) + number + "|alpha" + number + "\r\n";
        }
        lines.merge(LinesOf(version));
        versions.push_back(std::move(version));
    }
    writeList(versions[0]);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (std::size_t round = 1; !done; ++round) {
            const int fd = ::open(path.c_str(), O_WRONLY);
            const std::string& version = versions[round % versions.size()];
            // Half, then the rest: the list is torn for a moment each time.
            const std::size_t half = version.size() / 2;
            if (::pwrite(fd, version.data(), half, 0) < 0 ||
                ::pwrite(fd, version.data() + half, version.size() - half,
                         static_cast<off_t>(half)) < 0)
                ADD_FAILURE() << "cannot write the list";
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    ForgivingSearch search(path, NoForms);
    int answers = 0;
    for (int i = 0; i < 3000; ++i) {
        try {
            const std::vector<ForgivingMatch> matches = search.search("alpha10", 20);
            answers += !matches.empty();
            ExpectLinesOf(lines, matches);
            // One version: all of one stem.
            for (const ForgivingMatch& match : matches)
                EXPECT_EQ(match.left.substr(0, 4), matches.front().left.substr(0, 4));
        } catch (const DictionaryIoError& error) {
            // The list changed under the search: no answer rather than a wrong one.
            EXPECT_EQ(error.number(), kSharingViolation);
        }
        if (HasFailure()) break;
    }
    done = true;
    writer.join();
    // Some searches fit between two writes; under ThreadSanitizer none may.
    if (!test::kUnderThreadSanitizer) {
        EXPECT_GT(answers, 0);
    }
}

}  // namespace
}  // namespace wb

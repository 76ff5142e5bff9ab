/*
 * Compares the search with a reference implementation, first on random short word lists in all
 * option combinations, then with a read that fails at one position after another. Both tests write
 * the list into a temporary folder and search it in blocks of a few bytes, so that lines and their
 * ends are split between reads. After a failed read, the reference gets only the part of the list
 * that was decided by then.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collecting_receiver.h"
#include "fault_file_system.h"
#include "reference_search.h"
#include "search.h"
#include "temp_dir.h"

using namespace std::string_literals;

namespace wb {
namespace {

// Bytes that make the line rules and the folding interesting: line ends, Ctrl-Z, NUL, the
// separator, letters in both cases with and without accents, and their table neighbours.
const std::string kAlphabet =
    "\r\r\r\n\n\n\x1A\0||abAB\xC4\xE4\xC9\xE9\xDD\xFD\xFF\x9F\xD5\xF5\xC5 "s;

// Both bounds are inclusive, so an empty text can come out. Bytes that are repeated in kAlphabet
// are drawn more often: CR and LF stand there three times each, "a" once.
std::string RandomText(std::mt19937& random, std::size_t maxLength) {
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string text(length(random), ' ');
    for (char& c : text) c = kAlphabet[pick(random)];
    return text;
}

Text QueryFrom(std::mt19937& random, const std::string& content) {
    // Half the queries are cut from the content, so that they hit often.
    if (random() % 2 == 0 || content.empty()) return RandomText(random, 3);
    // The content is not empty here, so the modulo is defined. substr() shortens a cut that runs
    // past the end: from the last byte, a length of 4 still gives one byte.
    const std::size_t from = random() % content.size();
    return content.substr(from, 1 + random() % 4);
}

TEST(SearchModel, AgreesWithTheReferenceOnRandomWordLists) {
    test::TempDir dir;
    // A fixed seed makes the same lists and queries come back on each run, so a failure can be
    // repeated.
    std::mt19937 random(20261221);
    for (int round = 0; round < 400; ++round) {
        const std::string content = RandomText(random, 60);
        dir.write("woerter.txt", content);
        const Text query = QueryFrom(random, content);
        const std::size_t blockSize = 1 + random() % 9;
        for (int mode = 0; mode < 8; ++mode) {
            // The three bits of `mode` give the 8 combinations; mode 5, for example, sets the
            // first and third option.
            const SearchOptions options{(mode & 1) != 0, (mode & 2) != 0, (mode & 4) != 0};
            test::CollectingReceiver receiver;
            DictionaryFile file(HostFileSystem(), blockSize);
            SearchDictionary(query, options, receiver, file);
            ASSERT_EQ(receiver.lines, test::ReferenceSearch(content, query, options))
                << "content " << ::testing::PrintToString(content) << "\nquery "
                << ::testing::PrintToString(query) << "\nmode " << mode << ", block " << blockSize;
        }
    }
}

TEST(SearchModel, AReadFailingAtAnyBlockDeliversExactlyTheLinesDecidedBeforeIt) {
    test::TempDir dir;
    const std::string content = "ab|1\r\nab|2\rab\n|3\r\r\nxab|4\r\n\r\nab|5";
    dir.write("woerter.txt", content);
    for (const SearchOptions options : {SearchOptions{true, true, false}, {true, true, true}}) {
        // With whole words the query has to equal a field, so it is "ab"; otherwise "b" is found
        // inside the lines.
        const Text query = options.WholeWordsOnly ? "ab" : "b";
        for (std::size_t blockSize = 1; blockSize <= 8; ++blockSize) {
            // The loop has no upper bound of its own. It moves the failure one read further each
            // time and breaks at the first search that ends without an error.
            for (int failing = 1;; ++failing) {
                test::FaultFileSystem files;
                files.failReadNumber = failing;
                test::CollectingReceiver receiver;
                const std::vector<ResultLine>& results = receiver.lines;
                // Counted before the search opens the list. In the handler `file` is still alive,
                // so an equal count there shows that the search closed the descriptor, not the
                // destructor.
                const int descriptors = test::OpenDescriptorCount();
                DictionaryFile file(files, blockSize);
                try {
                    SearchDictionary(query, options, receiver, file);
                } catch (const DictionaryIoError& error) {
                    EXPECT_EQ(error.number(), 1005);
                    // A line still open at the failure must not be delivered, so the expected
                    // lines come from the decided part and not from the whole content.
                    const std::string decided =
                        test::DecidedBeforeFailure(content, files.bytesRead);
                    EXPECT_EQ(results, test::ReferenceSearch(decided, query, options))
                        << "block " << blockSize << ", failing read " << failing;
                    EXPECT_TRUE(files.allReleased());
                    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
                    continue;
                }
                // The failing read came after the last one the pass needed.
                EXPECT_EQ(results, test::ReferenceSearch(content, query, options));
                // At least one failing read must have been seen, or the loop would have passed
                // without testing a failure.
                EXPECT_GT(failing, 1);
                break;
            }
        }
    }
}

}  // namespace
}  // namespace wb

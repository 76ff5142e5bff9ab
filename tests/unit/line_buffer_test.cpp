#include "line_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace wb {
namespace {

// Feeds `data` to a buffer in pieces of `piece` bytes, as a reader would, and records what
// every takeLines() after a piece answered: the run taken, or "-" for none.
std::vector<std::string> Runs(const std::string& data, std::size_t blockSize, std::size_t piece) {
    LineBuffer buffer(blockSize);
    buffer.start();
    std::vector<std::string> runs;
    std::size_t at = 0;
    for (;;) {
        if (buffer.dataEnded()) {
            if (!buffer.empty()) runs.emplace_back(*buffer.takeLines());
            return runs;
        }
        const LineBuffer::Room room = buffer.room(data.size() - at);
        const std::size_t count = std::min({piece, room.size, data.size() - at});
        if (count == 0) {
            buffer.endData();
            continue;
        }
        std::copy_n(data.data() + at, count, room.at);
        at += count;
        buffer.add(count);
        const std::optional<std::string_view> lines = buffer.takeLines();
        runs.emplace_back(lines ? std::string(*lines) : "-");
    }
}

TEST(LineBuffer, HandsOnOnlyLinesWhoseEndIsKnown) {
    struct Case {
        const char* data;
        std::size_t blockSize;
        std::size_t piece;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        // Two whole lines in one piece are one run.
        {"a\r\nb\r\nc", 64, 64, {"a\r\nb\r\n", "c"}},
        // A CR as the last byte held may still be followed by its LF: the line waits for it.
        {"a\r\nb", 2, 2, {"-", "a\r\n", "b"}},
        {"ab\rc", 3, 3, {"-", "ab\r", "c"}},
        // A line longer than a block grows the buffer and comes whole.
        {"abcdefg\r\nh", 2, 2, {"-", "-", "-", "-", "abcdefg\r\n", "-", "h"}},
        // Ctrl-Z ends the data wherever it stands; what is held before it is then whole.
        {"a\r\nb\x1A"
         "c\r\n",
         64,
         64,
         {"a\r\nb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runs(c.data, c.blockSize, c.piece), c.runs)
            << c.data << ", block " << c.blockSize;
}

}  // namespace
}  // namespace wb

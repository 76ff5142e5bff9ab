#pragma once

#include <cstddef>
#include <vector>

#include "search_types.h"

namespace wb::test {

// Keeps the result line of every line a search hands it, in order; answers Stop once it holds
// `stopAfter` of them (0: never), and counts the calls of finish().
class CollectingReceiver final : public ResultReceiver {
public:
    explicit CollectingReceiver(std::size_t stopAfter = 0) : stopAfter_(stopAfter) {}

    Next matched(const DictionaryEntry& found) override {
        lines.push_back(ResultLineOf(found));
        return lines.size() == stopAfter_ ? Next::Stop : Next::Continue;
    }
    void finish() override { ++finished; }

    std::vector<ResultLine> lines;
    int finished = 0;

private:
    std::size_t stopAfter_;
};

}  // namespace wb::test

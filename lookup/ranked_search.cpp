#include "ranked_search.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "dictionary_file.h"
#include "substring_finder.h"

namespace wb {

namespace {

// A query holding a line end could only match across lines, which no line answers.
bool CanMatch(const Text& foldedQuery) {
    return !foldedQuery.empty() && foldedQuery.find_first_of("\r\n") == Text::npos;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool RankedSearch::FileIdentity::operator==(const FileIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode &&
           size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

RankedSearch::RankedSearch(std::string path, FileSystem& files)
    : path_(std::move(path)), files_(files) {}

RankedSearch::FileIdentity RankedSearch::currentIdentity() const {
    struct stat status {};
    FileIdentity identity;
    if (::stat(path_.c_str(), &status) != 0) return identity;
    identity.known = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    identity.changed = status.st_ctim;
    return identity;
}

const std::vector<RankedMatch>& RankedSearch::search(const Text& query) {
    narrowed_ = false;
    keptQuery_.clear();
    matches_.clear();
    const Text folded = FoldForRanking(query);
    if (!CanMatch(folded)) return matches_;
    // Taken before the list is read: should it be replaced meanwhile, the identity is the
    // older one, and the next query reads the list again instead of trusting what was kept.
    const FileIdentity identity = currentIdentity();
    try {
        readMatches(folded);
    } catch (...) {
        matches_.clear();
        throw;
    }
    sortMatches();
    keptQuery_ = folded;
    keptIdentity_ = identity;
    return matches_;
}

const std::vector<RankedMatch>& RankedSearch::refine(const Text& query) {
    const Text folded = FoldForRanking(query);
    // Every line that holds the new query holds the kept one too.
    if (keptQuery_.empty() || !CanMatch(folded) ||
        folded.find(keptQuery_) == Text::npos || !(currentIdentity() == keptIdentity_))
        return search(query);

    std::erase_if(matches_, [&](RankedMatch& match) {
        const Text line = FoldForRanking(match.left + '|' + match.right);
        const std::optional<LineRank> rank = RankLine(line, folded);
        if (!rank) return true;
        match.rank = *rank;
        return false;
    });
    sortMatches();
    keptQuery_ = folded;
    narrowed_ = true;
    return matches_;
}

void RankedSearch::sortMatches() {
    std::sort(matches_.begin(), matches_.end(), [](const RankedMatch& a, const RankedMatch& b) {
        if (a.rank.rank != b.rank.rank) return a.rank.rank < b.rank.rank;
        return a.order < b.order;
    });
}

void RankedSearch::readMatches(const Text& foldedQuery) {
    const SubstringFinder finder(foldedQuery, RankingFold());
    DictionaryFile file(files_);
    Text foldedLine;
    file.open(path_.c_str());
    while (!file.atEnd()) {
        const std::string_view lines = file.readLines();
        const char* data = lines.data();
        std::size_t position = 0;  // always the start of a line
        while (position < lines.size()) {
            const std::size_t hit = finder.find(lines, position);
            if (hit == std::string_view::npos) break;
            std::size_t start = position;
            if (const void* cr = ::memrchr(data + position, '\r', hit - position)) {
                start = static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1;
                if (data[start] == '\n') ++start;
            }
            const void* cr = std::memchr(data + hit, '\r', lines.size() - hit);
            const std::size_t end =
                cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : lines.size();
            position = end + 1;
            if (position < lines.size() && data[position] == '\n') ++position;

            const std::string_view line = lines.substr(start, end - start);
            foldedLine.resize(line.size());
            RankingFold().apply(line.data(), line.size(), foldedLine.data());
            const std::optional<LineRank> rank = RankLine(foldedLine, foldedQuery);
            if (!rank) continue;
            const DictionaryEntry entry = splitEntry(line);
            matches_.push_back(RankedMatch{Text(entry.LeftPart), Text(entry.RightPart), *rank,
                                           matches_.size()});
        }
    }
    file.close();
}

}  // namespace wb

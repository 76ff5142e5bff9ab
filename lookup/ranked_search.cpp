#include "ranked_search.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstring>
#include <string_view>
#include <utility>

#include "dictionary_file.h"
#include "substring_finder.h"

namespace wb {

namespace {

constexpr std::size_t kLargeHeldBytes = 8 * 1024 * 1024;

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

void RankedSearch::clear() {
    keptQuery_.clear();
    // A query of one letter keeps most of the list: what it held is given back, not kept for
    // the next query.
    const bool large = heldBytes() >= kLargeHeldBytes;
    Text().swap(keptLines_);
    std::vector<RankedMatch>().swap(matches_);
    RankedMatches().swap(ranked_);
#if defined(__GLIBC__)
    // glibc keeps that much freed memory in its heaps instead of handing it back.
    if (large) ::malloc_trim(0);
#endif
}

std::size_t RankedSearch::heldBytes() const {
    return keptLines_.capacity() + matches_.capacity() * sizeof(RankedMatch) +
           ranked_.capacity() * sizeof(RankedMatches::value_type);
}

const RankedMatches& RankedSearch::search(const Text& query) {
    narrowed_ = false;
    clear();
    const Text folded = FoldForRanking(query);
    if (!CanMatch(folded)) return ranked_;
    // Taken before the list is read: should it be replaced meanwhile, the identity is the
    // older one, and the next query reads the list again instead of trusting what was kept.
    const FileIdentity identity = currentIdentity();
    try {
        readMatches(folded);
        rankMatches();
    } catch (...) {
        clear();
        throw;
    }
    keptQuery_ = folded;
    keptIdentity_ = identity;
    return ranked_;
}

const RankedMatches& RankedSearch::refine(const Text& query) {
    const Text folded = FoldForRanking(query);
    // Every line that holds the new query holds the kept one too.
    if (keptQuery_.empty() || !CanMatch(folded) ||
        folded.find(keptQuery_) == Text::npos || !(currentIdentity() == keptIdentity_))
        return search(query);

    // Most kept lines lack the longer query: the finder passes over them without folding them.
    const SubstringFinder finder(folded, RankingFold());
    Text foldedLine;
    std::erase_if(matches_, [&](RankedMatch& match) {
        if (finder.find(match.line, 0) == std::string_view::npos) return true;
        foldedLine.resize(match.line.size());
        RankingFold().apply(match.line.data(), match.line.size(), foldedLine.data());
        const std::optional<LineRank> rank = RankLine(foldedLine, folded);
        if (!rank) return true;
        match.rank = *rank;
        return false;
    });
    try {
        compact();
        rankMatches();
    } catch (...) {
        clear();
        throw;
    }
    keptQuery_ = folded;
    narrowed_ = true;
    return ranked_;
}

void RankedSearch::compact() {
    std::size_t used = 0;
    for (const RankedMatch& match : matches_) used += match.line.size();
    // Narrowing one letter to a word keeps a small part of the lines: the rest is given back.
    // Copying only when most are gone keeps the copies' cost below that of the narrowing.
    if (used >= keptLines_.size() / 4) return;
    Text lines;
    lines.reserve(used);
    for (const RankedMatch& match : matches_) lines.append(match.line);
    // Views are taken only once the lines are in place: a short string moves its bytes.
    keptLines_.swap(lines);
    std::size_t start = 0;
    for (RankedMatch& match : matches_) {
        match.line = std::string_view(keptLines_).substr(start, match.line.size());
        const DictionaryEntry entry = splitEntry(match.line);
        match.left = entry.LeftPart;
        match.right = entry.RightPart;
        start += match.line.size();
    }
    matches_.shrink_to_fit();
    RankedMatches().swap(ranked_);
}

void RankedSearch::rankMatches() {
    // Four ranks: one pass per rank keeps file order within each, without sorting.
    ranked_.clear();
    ranked_.reserve(matches_.size());
    for (const MatchRank rank : {MatchRank::EqualField, MatchRank::FieldStart,
                                 MatchRank::WordStart, MatchRank::Anywhere}) {
        for (const RankedMatch& match : matches_)
            if (match.rank.rank == rank) ranked_.push_back(&match);
    }
}

void RankedSearch::readMatches(const Text& foldedQuery) {
    const SubstringFinder finder(foldedQuery, RankingFold());
    DictionaryFile file(files_);
    Text foldedLine;
    // Where each line lies in keptLines_, which may move while it grows.
    std::vector<std::size_t> lineEnds;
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
            keptLines_.append(line);
            lineEnds.push_back(keptLines_.size());
            matches_.push_back(RankedMatch{{}, {}, {}, *rank});
        }
    }
    file.close();

    std::size_t start = 0;
    for (std::size_t i = 0; i < matches_.size(); ++i) {
        RankedMatch& match = matches_[i];
        match.line = std::string_view(keptLines_).substr(start, lineEnds[i] - start);
        const DictionaryEntry entry = splitEntry(match.line);
        match.left = entry.LeftPart;
        match.right = entry.RightPart;
        start = lineEnds[i];
    }
}

}  // namespace wb

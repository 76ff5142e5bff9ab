#include "forgiving_search.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "base_forms.h"
#include "dictionary_file.h"
#include "dictionary_io_error.h"
#include "edit_distance.h"
#include "forgiving_fold.h"
#include "forgiving_line_ranker.h"
#include "line_ends.h"
#include "near_words.h"
#include "retry_on_interrupt.h"
#include "search_types.h"
#include "substring_finder.h"
#include "word_bytes.h"

namespace wb {

namespace {

struct Candidate {
    std::uint32_t line;
    std::uint32_t position;  // where in the folded text the line answered
};

// The earliest lines of one tier, other than those an earlier tier took. Offered positions of
// the folded text, in any order, it keeps the `wanted` first lines; a position past the last
// of them cannot change that and costs no more than a comparison.
class LinePicker {
public:
    LinePicker(const ForgivingIndex& index, const std::vector<std::uint32_t>& taken,
               std::size_t wanted)
        : index_(index), taken_(taken), wanted_(wanted) {}

    void addKeys(ForgivingIndex::Range keys, bool fieldStartsOnly) {
        for (const ForgivingIndex::Key* key = keys.first; key != keys.last; ++key) {
            if (fieldStartsOnly && !ForgivingIndex::isFieldStart(*key)) continue;
            offer(index_.position(*key));
        }
    }

    // Every position where `text` stands in the folded text, in order, as long as one could
    // still be picked.
    void addOccurrences(const Text& text) {
        static const ByteMap same = ByteMap::Identity();
        const SubstringFinder finder(text, same);
        const std::string_view folded = index_.folded();
        for (std::size_t hit = finder.find(folded, 0);
             hit != std::string_view::npos && hit < bound_; hit = finder.find(folded, hit + 1))
            offer(static_cast<std::uint32_t>(hit));
    }

    void offer(std::uint32_t position) {
        if (position >= bound_) return;
        const std::uint32_t line = index_.place(position).line;
        if (std::find(taken_.begin(), taken_.end(), line) != taken_.end()) return;
        const auto at = std::lower_bound(
            picked_.begin(), picked_.end(), line,
            [](const Candidate& candidate, std::uint32_t value) { return candidate.line < value; });
        if (at != picked_.end() && at->line == line) {
            at->position = std::min(at->position, position);
            return;
        }
        picked_.insert(at, Candidate{line, position});
        if (picked_.size() > wanted_) picked_.pop_back();
        if (picked_.size() == wanted_) bound_ = index_.foldedLineStart(picked_.back().line + 1);
    }

    const std::vector<Candidate>& picked() const { return picked_; }

private:
    const ForgivingIndex& index_;
    const std::vector<std::uint32_t>& taken_;
    std::size_t wanted_;
    std::vector<Candidate> picked_;  // by line
    std::uint32_t bound_ = std::numeric_limits<std::uint32_t>::max();
};

constexpr std::size_t kMaxPicked = 1024;
// Lines this near one another in the list are read in one read, the bytes between them too:
// a page more costs less than a call of the system.
constexpr std::uint32_t kReadTogetherGap = 4096;
constexpr std::size_t kFewLettersOfAWord = 2;
constexpr std::size_t kFewRowsOfAWord = 3;

// Whether the field the query was found in holds it as typed, accents and case alike, at the
// start of a word.
bool HoldsAsTyped(const ForgivingMatch& match, std::string_view query) {
    const Text& field = match.translation == Side::Left ? match.right : match.left;
    for (std::size_t at = field.find(query); at != Text::npos; at = field.find(query, at + 1))
        if (at == 0 || !IsWordByte(static_cast<unsigned char>(field[at - 1]))) return true;
    return false;
}

// Among the lines of one tier, those that hold the query as typed first (Bär before Bar for
// "Bär"), each part in the list's order. The words near the query and the base forms do not
// hold it.
void PutTypedSpellingFirst(std::vector<ForgivingMatch>& matches, std::string_view query) {
    for (auto from = matches.begin(); from != matches.end();) {
        const ForgivingTier tier = from->tier;
        const auto to = std::find_if(from, matches.end(), [tier](const ForgivingMatch& match) {
            return match.tier != tier;
        });
        if (tier != ForgivingTier::EqualBaseForm && tier != ForgivingTier::NearWord)
            std::stable_partition(from, to, [query](const ForgivingMatch& match) {
                return HoldsAsTyped(match, query);
            });
        from = to;
    }
}

}  // namespace

ForgivingSearch::ForgivingSearch(std::string path, FormsLoader loadForms, std::string savedIndex,
                                 FileSystem& files, std::size_t maxIndexedBytes)
    : path_(std::move(path)),
      loadForms_(std::move(loadForms)),
      savedIndex_(std::move(savedIndex)),
      files_(files),
      maxIndexedBytes_(std::min(maxIndexedBytes, ForgivingIndex::kMaxBytes)) {}

ForgivingSearch::~ForgivingSearch() {
    stopping_ = true;
    try {
        takeBuilt(true);
    } catch (...) {
        // Nothing to report to on the way out.
    }
}

void ForgivingSearch::drop(Built& built) {
    built.list.reset();
    built.index.reset();
    built.identity = {};
    built.mapped = false;
}

void ForgivingSearch::forget() {
    drop(built_);
    // One being built goes too, once it is there.
    if (building_.valid()) {
        building_.wait();
        try {
            building_.get();
        } catch (...) {
        }
    }
}

void ForgivingSearch::releaseMappedPages() const {
    if (built_.index) built_.index->releaseMappedPages();
}

std::size_t ForgivingSearch::heldBytes() const {
    return built_.index ? built_.index->heldBytes() : 0;
}

void ForgivingSearch::note(bool& told, const std::string& text) {
    if (told || !notes_) return;
    told = true;
    notes_(text);
}

bool ForgivingSearch::indexFits(const FileIdentity& current) const {
    // The list at the path being the file the index was built from, the open one is too.
    return built_.index && SameKnownFile(current, built_.identity) && built_.index->unchanged();
}

void ForgivingSearch::startIndexing() {
    if (!forms_ && !loadingForms_.valid() && loadForms_)
        loadingForms_ = std::async(std::launch::async, loadForms_);
    if (!savedIndex_.empty() && !leftoversRemoved_) {
        leftoversRemoved_ = true;
        ForgivingIndex::RemoveLeftovers(savedIndex_);
    }
    if (building_.valid()) return;
    const FileIdentity current = IdentityOf(path_.c_str(), files_);
    // Nothing there yet: the next query says so, and indexes what is there by then.
    if (!current.known || indexFits(current)) return;
    // Mapping a saved index takes milliseconds: done at once, so that the first query has it.
    if (!savedIndex_.empty()) {
        try {
            Built opened = OpenList(path_, files_);
            ForgivingIndex::NotLoaded why{};
            opened.index = ForgivingIndex::Load(savedIndex_, opened.identity, &why);
            if (!opened.index && why == ForgivingIndex::NotLoaded::Damaged)
                note(toldDamaged_, "the saved index " + savedIndex_ +
                                       " is damaged (it does not hold what its checksum "
                                       "says); it is made anew");
            if (opened.index && SameKnownFile(IdentityOf(path_.c_str(), files_), opened.identity)) {
                opened.mapped = true;
                built_ = std::move(opened);
                return;
            }
        } catch (const DictionaryIoError&) {
            // Building meets the same failure and reports it.
        }
    }
    building_ = std::async(std::launch::async, &ForgivingSearch::Build, path_, maxIndexedBytes_,
                           &files_, &stopping_, stopAsked_);
}

void ForgivingSearch::takeBuilt(bool wait) {
    takeBuiltBy(wait ? std::chrono::steady_clock::time_point::max()
                     : std::chrono::steady_clock::time_point::min(),
                wait);
}

void ForgivingSearch::takeBuiltBy(std::chrono::steady_clock::time_point until, bool waitForSave) {
    const auto ready = [](const auto& future, std::chrono::steady_clock::time_point by) {
        return future.valid() && (by == std::chrono::steady_clock::time_point::max() ||
                                  future.wait_until(by) == std::future_status::ready);
    };
    if (ready(loadingForms_, until)) forms_ = loadingForms_.get();
    if (ready(building_, until)) {
        built_ = building_.get();
        // Saved while the queries are answered from it; an earlier save is let finish first,
        // so that two never write at once.
        if (built_.index && !savedIndex_.empty()) {
            if (saving_.valid()) saving_.wait();
            takeSaved();
            saving_ = std::async(std::launch::async, &ForgivingSearch::Save, built_.index,
                                 savedIndex_, built_.identity);
        }
    }
    // A query does not wait for the file: it has the index in memory meanwhile.
    if (ready(saving_, waitForSave ? std::chrono::steady_clock::time_point::max()
                                   : std::chrono::steady_clock::time_point::min()))
        takeSaved();
}

void ForgivingSearch::takeSaved() {
    if (!saving_.valid()) return;
    Saved saved = saving_.get();
    saveProblem_ = saved.problem;
    if (!saveProblem_.empty()) note(toldNotSaved_, saveProblem_);
    // Mapped in place of the memory it was built in, which is given back, as long as it is
    // the index of the list as it still is.
    if (saved.index && built_.index == saved.from && !built_.mapped) {
        built_.index = std::move(saved.index);
        built_.mapped = true;
    }
}

ForgivingSearch::Saved ForgivingSearch::Save(std::shared_ptr<const ForgivingIndex> index,
                                             const std::string& path,
                                             const FileIdentity& identity) {
    // A cache: when it cannot be written, the next start builds the index again.
    Saved saved;
    if (index->save(path, identity, &saved.problem))
        saved.index = ForgivingIndex::Load(path, identity);
    saved.from = std::move(index);
    return saved;
}

void ForgivingSearch::prepare() {
    prepareForQueries();
    takeBuilt(true);
}

void ForgivingSearch::prepareForQueries() {
    try {
        takeBuilt(true);
    } catch (const DictionaryIoError&) {
        // What an earlier build met: the list may be there by now.
    }
    startIndexing();
    takeBuiltBy(std::chrono::steady_clock::time_point::max());
}

ForgivingSearch::Built ForgivingSearch::OpenList(const std::string& path, FileSystem& files) {
    Built built;
    const int fd = RetryOnInterrupt(
        [&] { return files.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0) ThrowHostError(errno);
    built.list = OwnedFd(files, fd);
    struct stat status {};
    if (files.fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw DictionaryIoError(kAccessDenied);
    built.identity = IdentityFrom(status);
    return built;
}

ForgivingSearch::Built ForgivingSearch::Build(const std::string& path, std::size_t maxBytes,
                                              FileSystem* files, const std::atomic<bool>* stop,
                                              std::function<bool()> stopAsked) {
    Built built = OpenList(path, *files);
    if (static_cast<std::size_t>(built.identity.size) > maxBytes) return built;
    try {
        // Through the word-list reader, which cuts the data at a Ctrl-Z and notices a list
        // written while it is read.
        Text data;
        data.reserve(static_cast<std::size_t>(built.identity.size));
        DictionaryFile file(*files);
        file.open(path.c_str());
        while (!file.atEnd()) {
            if (stop->load() || (stopAsked && stopAsked())) throw ForgivingIndex::Stopped{};
            data.append(file.readLines());
        }
        file.close();
        // The lines handed out are read from the open list later: it must be the file just read.
        if (!SameKnownFile(IdentityOfOpen(built.list.get(), *files), built.identity) ||
            !SameKnownFile(IdentityOf(path.c_str(), *files), built.identity))
            throw DictionaryIoError(kSharingViolation);
        if (data.size() <= maxBytes) built.index = std::make_shared<ForgivingIndex>(data, stop);
    } catch (const std::length_error&) {
        // Too large to index after all: searched line by line.
    } catch (const ForgivingIndex::Stopped&) {
        // On the way out: nothing to save.
        built.list.reset();
    }
    return built;
}

std::vector<ForgivingMatch> ForgivingSearch::search(const Text& query, std::size_t limit) {
    if (query.empty() || limit == 0 || query.find(kCarriageReturn) != Text::npos) return {};
    // An index being built, and the base forms, are waited for a little: built on all cores
    // they are there within that for Debian's list, and an answer from them forgives.
    const auto until = std::chrono::steady_clock::now() +
                       (queried_ ? waitForIndex_ : waitForFirstQuery_.value_or(waitForIndex_));
    queried_ = true;
    const auto takeWhatIsReady = [this, until] {
        try {
            takeBuiltBy(until);
        } catch (const DictionaryIoError&) {
            // The search line by line below meets the same failure and reports it.
        } catch (const std::bad_alloc&) {
            // Searched line by line, which needs far less.
        }
    };
    takeWhatIsReady();
    // The list is looked at once a query: after the index's answer was read from it, or where
    // there is no index, to know whether to make one.
    FileIdentity current;
    if (built_.index) {
        if (std::optional<std::vector<ForgivingMatch>> answer =
                answerFromIndex(query, limit, current))
            return std::move(*answer);
    } else {
        current = IdentityOf(path_.c_str(), files_);
    }
    // A list too large to index stays searched line by line until it changes.
    const bool tooLarge = !built_.index && SameKnownFile(current, built_.identity);
    if (current.known && !tooLarge) {
        drop(built_);
        try {
            // A small list is indexed at once, in less time than a search line by line would
            // take; a saved index is mapped at once; a large list is indexed meanwhile.
            if (static_cast<std::size_t>(current.size) <= kIndexedAtOnceBytes) prepare();
            else startIndexing();
        } catch (const DictionaryIoError&) {
            // Searched line by line below, which reports it.
        }
        takeWhatIsReady();
        if (built_.index) {
            FileIdentity listNow;
            if (std::optional<std::vector<ForgivingMatch>> answer =
                    answerFromIndex(query, limit, listNow))
                return std::move(*answer);
        }
    }
    return searchLineByLine(query, limit);
}

std::optional<std::vector<ForgivingMatch>> ForgivingSearch::answerFromIndex(const Text& query,
                                                                            std::size_t limit,
                                                                            FileIdentity& listNow) {
    // A line listed twice is handed out once; more lines are picked while copies took places,
    // up to a bound that a list of nothing but copies cannot pass.
    std::vector<ForgivingMatch> matches;
    bool whole = true;
    for (std::size_t wanted = limit;; wanted *= 2) {
        const std::vector<Picked> picked = pick(query, wanted);
        std::optional<std::vector<ForgivingMatch>> read = matchesOf(picked);
        if (!read) {
            whole = false;
            break;
        }
        matches = std::move(*read);
        if (matches.size() >= limit || picked.size() < wanted || wanted >= kMaxPicked) break;
    }
    // Looked at after the lines were read: the list, or the saved index, may have been
    // replaced or written over before or while they were read, tearing what was read. Then
    // nothing read counts. A list that is still the one the index was built from was not
    // written to since (its times and size say so), so neither was the open file read.
    listNow = IdentityOf(path_.c_str(), files_);
    if (whole && indexFits(listNow)) {
        PutTypedSpellingFirst(matches, query);
        if (matches.size() > limit) matches.resize(limit);
        return matches;
    }
    drop(built_);
    return std::nullopt;
}

std::vector<ForgivingSearch::Picked> ForgivingSearch::pick(const Text& query,
                                                           std::size_t limit) const {
    const ForgivingIndex& index = *built_.index;
    const std::vector<Text> spellings = SpellingVariants(query);
    const std::vector<Text> bases = forms_ ? forms_->of(query) : std::vector<Text>();
    std::vector<Picked> picked;
    std::vector<std::uint32_t> taken;
    // At most `most` lines of this tier, the earliest of the list.
    const auto tier = [&](ForgivingTier name, const auto& feed,
                          std::size_t most = std::numeric_limits<std::size_t>::max()) {
        if (picked.size() >= limit) return;
        LinePicker picker(index, taken, std::min(limit - picked.size(), most));
        feed(picker);
        for (const Candidate& candidate : picker.picked()) {
            picked.push_back({candidate.line, candidate.position, name});
            taken.push_back(candidate.line);
        }
    };
    const Text& folded = spellings.front();
    const auto equalWord = [&](LinePicker& picker) {
        for (const Text& spelling : spellings) picker.addKeys(index.wordEqualTo(spelling), false);
        for (const Text& base : bases) picker.addKeys(index.wordEqualTo(base), false);
    };
    // Nearest first: the words one edit away before those two away, and the likelier errors
    // before the others; `continuations` leaves out the words that begin with the query.
    const auto nearWords = [&](bool continuations) {
        if (picked.size() >= limit) return;
        std::vector<NearWord> near = NearWords(index, folded, AllowedEdits(folded.size()));
        if (!continuations)
            std::erase_if(near,
                          [&](const NearWord& word) { return word.word.starts_with(folded); });
        for (std::size_t from = 0; from < near.size();) {
            std::size_t to = from;
            while (to < near.size() && near[to].edits == near[from].edits &&
                   near[to].kind == near[from].kind)
                ++to;
            // A whole field first: the word itself, or an English verb as the list writes it,
            // with or without its object ("to receive sth.").
            tier(ForgivingTier::NearWord, [&](LinePicker& picker) {
                for (std::size_t i = from; i < to; ++i) {
                    const Text word(near[i].word);
                    for (const Text& field :
                         {word, "to " + word, "to " + word + " sth.", "to " + word + " sb."})
                        picker.addKeys(index.fieldEndingAfter(field), true);
                }
            });
            tier(ForgivingTier::NearWord, [&](LinePicker& picker) {
                for (std::size_t i = from; i < to; ++i)
                    picker.addKeys(index.wordEqualTo(near[i].word), false);
            });
            from = to;
        }
    };

    tier(ForgivingTier::EqualField, [&](LinePicker& picker) {
        for (const Text& spelling : spellings)
            picker.addKeys(index.fieldEndingAfter(spelling), true);
    });
    tier(ForgivingTier::EqualBaseForm, [&](LinePicker& picker) {
        for (const Text& base : bases) picker.addKeys(index.fieldEndingAfter(base), true);
    });
    // Two letters are a word of many phrases ("hoo-ha", "ha-ha"): a few of those, then the
    // fields and words that begin with them, the rest of those phrases among the latter.
    const bool twoLetters = folded.size() <= kFewLettersOfAWord;
    tier(ForgivingTier::EqualWord, equalWord, twoLetters ? kFewRowsOfAWord : limit);
    // A query that is no word of the list but within the typing errors of one meant that word
    // rather than a longer one that begins with it ("Lampr", "Waser").
    const bool aWord = std::any_of(spellings.begin(), spellings.end(), [&](const Text& spelling) {
        const ForgivingIndex::Range words = index.wordEqualTo(spelling);
        return words.first != words.last;
    });
    if (!aWord && bases.empty()) nearWords(false);
    tier(ForgivingTier::FieldStart, [&](LinePicker& picker) {
        for (const Text& spelling : spellings) picker.addKeys(index.beginningWith(spelling), true);
    });
    tier(ForgivingTier::WordStart, [&](LinePicker& picker) {
        for (const Text& spelling : spellings) picker.addKeys(index.beginningWith(spelling), false);
    });
    if (aWord || !bases.empty()) nearWords(true);
    tier(ForgivingTier::Anywhere, [&](LinePicker& picker) {
        for (const Text& spelling : spellings) picker.addOccurrences(spelling);
    });
    return picked;
}

std::optional<std::vector<ForgivingMatch>> ForgivingSearch::matchesOf(
    const std::vector<Picked>& picked) const {
    const ForgivingIndex& index = *built_.index;
    struct Span {
        std::uint32_t start;  // in the list
        std::uint32_t end;    // where the next line starts
        std::size_t at = 0;   // where it lies in `bytes`
    };
    std::vector<Span> spans;
    spans.reserve(picked.size());
    for (const Picked& one : picked) {
        const std::uint32_t start = index.lineStart(one.line);
        const std::uint32_t end = index.nextLineStart(one.line);
        // Only a saved index written over holds such a line.
        if (end < start || end > static_cast<std::uint64_t>(built_.identity.size))
            return std::nullopt;
        spans.push_back({start, end});
    }
    // In the list's order, each run of lines near one another in one read.
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&spans](std::size_t a, std::size_t b) { return spans[a].start < spans[b].start; });
    Text bytes;
    for (std::size_t first = 0; first < order.size();) {
        const std::uint32_t runStart = spans[order[first]].start;
        std::uint32_t runEnd = spans[order[first]].end;
        std::size_t last = first + 1;
        while (last < order.size() && spans[order[last]].start <= runEnd + kReadTogetherGap) {
            runEnd = std::max(runEnd, spans[order[last]].end);
            ++last;
        }
        const std::size_t runAt = bytes.size();
        bytes.resize(runAt + (runEnd - runStart));
        // Shorter than when it was indexed: written over in place.
        if (!readListAt(bytes.data() + runAt, runEnd - runStart, runStart)) return std::nullopt;
        for (std::size_t i = first; i < last; ++i)
            spans[order[i]].at = runAt + (spans[order[i]].start - runStart);
        first = last;
    }
    std::vector<ForgivingMatch> matches;
    matches.reserve(picked.size());
    std::set<std::tuple<std::string_view, std::string_view, Side>> seen;
    for (std::size_t i = 0; i < picked.size(); ++i) {
        const Span& span = spans[i];
        const std::string_view line =
            LineAt(std::string_view(bytes).substr(span.at, span.end - span.start), 0).text;
        const DictionaryEntry entry = splitEntry(line);
        const Side found = index.place(picked[i].position).side;
        const Side translation = found == Side::Left ? Side::Right : Side::Left;
        if (!seen.emplace(entry.LeftPart, entry.RightPart, translation).second) continue;
        matches.push_back(
            {Text(entry.LeftPart), Text(entry.RightPart), translation, picked[i].tier});
    }
    return matches;
}

bool ForgivingSearch::readListAt(char* into, std::size_t size, std::uint32_t offset) const {
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = RetryOnInterrupt([&] {
            return files_.pread(built_.list.get(), into + done, size - done,
                                static_cast<off_t>(offset + done));
        });
        if (got < 0) ThrowHostError(errno);
        if (got == 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::vector<ForgivingMatch> ForgivingSearch::searchLineByLine(const Text& query,
                                                              std::size_t limit) {
    // Kept only for this query: the memory of a list this large is given back at once.
    RankedSearch bounded(path_, files_, limit);
    bounded.setStopAsked(stopAsked_);
    std::vector<Text> spellings = SpellingVariants(query);
    // As from the index: a few rows of the phrases that hold two letters as a word.
    if (spellings.front().size() <= kFewLettersOfAWord) bounded.setMostEqualWords(kFewRowsOfAWord);
    ForgivingLineRanker ranker(std::move(spellings),
                               forms_ ? forms_->of(query) : std::vector<Text>());
    std::vector<ForgivingMatch> matches;
    for (const RankedMatch* match : bounded.search(ranker)) {
        if (matches.size() == limit) break;
        matches.push_back(
            {Text(match->left), Text(match->right), match->rank.translation, match->rank.rank});
    }
    // Of the lines kept, those that hold the query as typed first in their tier, as from the
    // index.
    PutTypedSpellingFirst(matches, query);
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}

}  // namespace wb

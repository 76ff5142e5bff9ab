/*
 * Turns dictionary sub-entries and articles into the lines of a word list and of a side file of
 * notes. The text is cut into synonyms, cleaned and paired into a Prepared, which does not touch
 * the list. Adding a prepared sub-entry then feeds its words to the pair counts and its lines to
 * the builder. Whenever the builder takes a line as new, the three vectors kept by line number
 * grow by one element, so a line's number finds its pair, place and notes. Sorting waits for the
 * two writing methods, which run after the last add because every further sub-entry can change the
 * counts that decide the order.
 */
#include "cleaned_word_list.h"

#include <algorithm>

#include "blanks.h"
#include "list_notes.h"
#include "note_cleaning.h"
#include "parts_in_parallel.h"
#include "placeholder_objects.h"

namespace wb {

namespace {
constexpr std::string_view kTransSynonymSeparator = "; ";
constexpr std::string_view kFreeDictSynonymSeparator = ", ";
// Places are kept in one byte, so the 256th translation of an article and those after it share
// place 255.
constexpr std::uint8_t kLastPlace = UINT8_MAX;
// These two caps are the widths of fields in the sort key that write() packs: 16 bits for each
// count and 24 for the length, which with the 8 bits of the place fill 64.
constexpr std::uint64_t kMost16Bits = 0xFFFF;
constexpr std::uint64_t kMost24Bits = 0xFFFFFF;
constexpr std::string_view kTransKeptNotes = "{";
constexpr std::string_view kFreeDictKeptNotes = "/<";
constexpr std::size_t kPrefetchAhead = 4;

// Some FreeDict dictionaries made from Wiktionary keep the target of a link after its word
// ("zig#zig", "kaki#Adjektiv_2"): the word stays, "#" and the target up to the next blank go.
std::string WithoutLinkTargets(std::string text) {
    std::size_t at = 0;
    while ((at = text.find('#', at)) != std::string::npos) {
        std::size_t end = at + 1;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        // A "#" that opens a word or has nothing after it is no link: "C#" stays as it is, while
        // "zig#zig" has its "#" at 3 and its end at 7 and becomes "zig".
        if (at == 0 || IsBlank(text[at - 1]) || end == at + 1) {
            // Going on from the end of the word, at least one past the "#", keeps the loop from
            // finding the same one again.
            at = end;
            continue;
        }
        text.erase(at, end - at);
    }
    return text;
}
// The synonyms of `subEntry` cut at `separator`, each without its notes and with those of
// `keptNotes`' kinds; those empty without their notes are left out.
CleanedWordList::Synonyms SynonymsOf(std::string_view subEntry, std::string_view separator,
                                     std::string_view keptNotes) {
    CleanedWordList::Synonyms synonyms;
    for (const std::string_view piece : SplitOutsideNotes(subEntry, separator)) {
        std::string words = WithoutNotes(piece);
        // Skipped before either vector grows, so words[i] and notes[i] belong to the same synonym.
        if (words.empty()) continue;
        synonyms.words.push_back(std::move(words));
        std::string notes = KeptNotes(piece, keptNotes);
        // A TAB or a line end would break the side file's line.
        for (char& c : notes)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        synonyms.notes.push_back(std::move(notes));
    }
    return synonyms;
}
}  // namespace

void LeftOutPairs::add(const std::string& source) {
    ++count;
    if (firstSources.size() < kSourcesNamed &&
        std::find(firstSources.begin(), firstSources.end(), source) == firstSources.end())
        firstSources.push_back(source);
}

// An id is an index into notes_, whose element 0 is the empty string; no notes therefore means id
// 0 without a look-up. The other texts get 1, 2, 3 and so on as they first appear, and a text seen
// before gets its old id.
std::uint32_t CleanedWordList::notesId(std::string_view notes) {
    if (notes.empty()) return 0;
    if (const auto known = notesIds_.find(notes); known != notesIds_.end()) return known->second;
    // Taken before the text is appended, when the size is still the index the text will have.
    const auto id = static_cast<std::uint32_t>(notes_.size());
    notes_.emplace_back(notes);
    notesIds_.emplace(notes_.back(), id);
    return id;
}

void CleanedWordList::reserveFor(std::size_t bytes) {
    // A little more than Debian's list makes, never more than a list may hold: a list that
    // makes more grows as without. The table of the lines is filled as it is made, so room
    // for far more would cost memory.
    const std::size_t lines = std::min(bytes / 25, kMostLines + 1);
    // For 1,000,000 bytes this gives 1,100,000 bytes of lines, next to room for 40,000 lines and
    // 125,000 words. The "+ 1" in both caps leaves room for the first line or byte past the limit,
    // which is what tooLarge() looks for.
    const std::size_t lineBytes = std::min(bytes + bytes / 10, kMostLineBytes + 1);
    builder_.reserve(lines, lineBytes);
    strength_.reserve(bytes / 8, lines);
    pairOfLine_.reserve(lines);
    placeOfLine_.reserve(lines);
    notesOfLine_.reserve(lines);
}

// The buffers point into each other by index, so they must be emptied together; one left full
// would shift the places that the next sub-entries note down.
void CleanedWordList::Prepared::clear() {
    lines_.clear();
    notes_.clear();
    pairs_.clear();
    notesOfField_.clear();
    singles_.clear();
    hashes_.clear();
    subEntries_.clear();
}

// Appends one sub-entry to the shared buffers. It notes where its parts start and how many there
// are, as indexes and not pointers, since the buffers move when they grow. Two words on the left
// and three on the right give 5 fields and 6 pairs.
void CleanedWordList::Prepared::prepare(const Synonyms& leftSynonyms, const Synonyms& rightSynonyms,
                                        std::size_t lineNumber,
                                        const std::vector<std::uint8_t>* places,
                                        PlacesOf placesOf) {
    const std::vector<std::string>& left = leftSynonyms.words;
    const std::vector<std::string>& right = rightSynonyms.words;
    // Nothing is appended here, so size() can be smaller than the number of sub-entries given to
    // prepare.
    if (left.empty() || right.empty()) return;
    SubEntry subEntry{};
    subEntry.lineNumber = lineNumber;
    subEntry.firstPair = static_cast<std::uint32_t>(pairs_.size());
    subEntry.firstField = static_cast<std::uint32_t>(singles_.size());
    subEntry.leftFields = static_cast<std::uint32_t>(left.size());
    subEntry.fields = static_cast<std::uint32_t>(left.size() + right.size());
    subEntry.firstHash = static_cast<std::uint32_t>(hashes_.size());
    // Both calls are given the same start, the sub-entry's first hash, which for the left side is
    // still the size of hashes_. The left side must go first, because leftWords is read off
    // between the two calls.
    PairStrength::HashWords(left, hashes_.size(), hashes_, singles_);
    subEntry.leftWords = static_cast<std::uint32_t>(hashes_.size() - subEntry.firstHash);
    PairStrength::HashWords(right, subEntry.firstHash, hashes_, singles_);
    subEntry.words = static_cast<std::uint32_t>(hashes_.size() - subEntry.firstHash);
    // Left before right, as with singles_, so that one field number serves both: field r of the
    // right side is at firstField + leftFields + r.
    for (const Synonyms* side : {&leftSynonyms, &rightSynonyms}) {
        for (const std::string& notes : side->notes) {
            notesOfField_.push_back(Notes{static_cast<std::uint32_t>(notes_.size()),
                                          static_cast<std::uint32_t>(notes.size())});
            notes_ += notes;
        }
    }
    std::size_t pairs = 0;
    for (std::size_t l = 0; l < left.size() && !subEntry.cut; ++l) {
        for (std::size_t r = 0; r < right.size(); ++r) {
            // Compared before it is counted up, so exactly 10,000 pairs are not a cut. With 101
            // words against 100, the first pair of the last left word is number 10,001: it sets
            // the flag, which also ends the outer loop.
            if (pairs++ == kMostPairsPerSubEntry) {
                subEntry.cut = true;
                break;
            }
            Pair pair{};
            pair.lineAt = static_cast<std::uint32_t>(lines_.size());
            // The line is appended to lines_ and its length is read off afterwards. If none can be
            // made, the reason stays in `made` until the sub-entry is added, and the hash stays 0.
            pair.made = WordListBuilder::MakeLine(left[l], right[r], lines_);
            pair.lineLength = static_cast<std::uint32_t>(lines_.size() - pair.lineAt);
            if (pair.made == WordListBuilder::Added::New)
                pair.hash = WordListBuilder::HashOf(
                    std::string_view(lines_).substr(pair.lineAt, pair.lineLength));
            pair.left = static_cast<std::uint32_t>(l);
            pair.right = static_cast<std::uint32_t>(r);
            // The place belongs to the translation, so it is looked up by the field of whichever
            // side holds the translations; without places it is 0.
            pair.place = places == nullptr            ? 0
                         : placesOf == PlacesOf::Left ? (*places)[l]
                                                      : (*places)[r];
            pairs_.push_back(pair);
        }
    }
    subEntry.pairs = static_cast<std::uint32_t>(pairs_.size() - subEntry.firstPair);
    subEntries_.push_back(subEntry);
}

void CleanedWordList::Prepared::prepare(const SubEntryPair& pair) {
    Synonyms german = SynonymsOf(pair.german, kTransSynonymSeparator, kTransKeptNotes);
    // Leaves before the English side is cleaned, as nothing could be paired.
    if (german.words.empty()) return;
    Synonyms english = SynonymsOf(pair.english, kTransSynonymSeparator, kTransKeptNotes);
    // The words are replaced where they stand, so their notes still match by index.
    for (std::string& synonym : german.words) synonym = WithoutGermanPlaceholders(synonym);
    for (std::string& synonym : english.words) synonym = WithoutEnglishPlaceholders(synonym);
    prepare(german, english, pair.lineNumber);
}

std::string CleanedWordList::sourceOf(const Prepared::SubEntry& subEntry,
                                      std::size_t linesBefore) const {
    if (subEntry.lineNumber == 0) return sourceName_;
    return "line " + std::to_string(linesBefore + subEntry.lineNumber);
}

// Sub-entries have to be added in the order of the source, since line numbers, and with them the
// order of lines that tie, follow from it.
void CleanedWordList::add(const Prepared& prepared, std::size_t index, std::size_t linesBefore) {
    // The look-ups of a sub-entry a few ahead are asked for now: their tables are megabytes
    // large, and each look-up would otherwise wait for the memory on its own.
    if (index + kPrefetchAhead < prepared.size()) {
        const Prepared::SubEntry& ahead = prepared.subEntries_[index + kPrefetchAhead];
        for (std::uint32_t at = ahead.firstPair; at < ahead.firstPair + ahead.pairs; ++at)
            builder_.prefetch(prepared.pairs_[at].hash);
        for (std::uint32_t at = ahead.firstHash; at < ahead.firstHash + ahead.words; ++at)
            strength_.prefetch(prepared.hashes_[at]);
    }
    const Prepared::SubEntry& subEntry = prepared.subEntries_[index];
    const std::span<const std::uint32_t> singles(prepared.singles_.data() + subEntry.firstField,
                                                 subEntry.fields);
    // Must come before the loop below: pairOf() is given only the field numbers within a
    // sub-entry, so it depends on this sub-entry being the one added last. The words count even if
    // all the pairs turn out to be duplicates.
    strength_.addHashedSubEntry(std::span<const std::uint64_t>(
                                    prepared.hashes_.data() + subEntry.firstHash, subEntry.words),
                                subEntry.leftWords, singles, subEntry.leftFields);
    const std::string_view lines(prepared.lines_);
    for (std::uint32_t at = subEntry.firstPair; at < subEntry.firstPair + subEntry.pairs; ++at) {
        const Prepared::Pair& pair = prepared.pairs_[at];
        // A line refused while it was prepared keeps that reason; one that was made can still turn
        // out to be a duplicate here.
        const WordListBuilder::Added added =
            pair.made == WordListBuilder::Added::New
                ? builder_.addLine(lines.substr(pair.lineAt, pair.lineLength), pair.hash)
                : pair.made;
        switch (added) {
            case WordListBuilder::Added::New:
                // Only a new line gets elements here. A duplicate would put the vectors out of
                // step with the builder, so the pair, place and notes of its first appearance
                // stay.
                pairOfLine_.push_back(strength_.pairOf(pair.left, pair.right));
                placeOfLine_.push_back(pair.place);
                notesOfLine_.push_back(
                    {notesId(prepared.notesOf(subEntry.firstField + pair.left)),
                     notesId(prepared.notesOf(subEntry.firstField + subEntry.leftFields +
                                              pair.right))});
                break;
            case WordListBuilder::Added::NotInWindows1252:
                notInWindows1252_.add(sourceOf(subEntry, linesBefore));
                break;
            case WordListBuilder::Added::BreaksLine:
                breakingTheLine_.add(sourceOf(subEntry, linesBefore));
                break;
            // Every pair once; a pair with an empty field is none.
            case WordListBuilder::Added::Duplicate:
            case WordListBuilder::Added::Empty: break;
        }
    }
    // Counted once for the sub-entry, whereas the other two kinds are counted once for each pair.
    if (subEntry.cut) cutSubEntries_.add(sourceOf(subEntry, linesBefore));
}

void CleanedWordList::add(const SubEntryPair& pair) {
    scratch_.clear();
    scratch_.prepare(pair);
    // The scratch holds one sub-entry, or none if a side came out empty.
    for (std::size_t i = 0; i < scratch_.size(); ++i) add(scratch_, i);
}

// The headword stays one field even if it holds a ", "; only the translation lines are cut there.
// An article whose headword is empty without its notes adds nothing.
void CleanedWordList::add(const FreeDictArticle& article, bool germanTranslations) {
    Synonyms headword;
    std::string word = WithoutNotes(article.headwordLine);
    if (word.empty()) return;
    headword.words.push_back(word);
    headword.notes.push_back(KeptNotes(article.headwordLine, kFreeDictKeptNotes));
    Synonyms translations;
    for (const std::string_view line : article.translationLines) {
        Synonyms synonyms = SynonymsOf(line, kFreeDictSynonymSeparator, kFreeDictKeptNotes);
        for (std::size_t i = 0; i < synonyms.words.size(); ++i) {
            translations.words.push_back(WithoutLinkTargets(std::move(synonyms.words[i])));
            translations.notes.push_back(std::move(synonyms.notes[i]));
        }
    }
    // The article gives the main sense first, and in a sense the main synonym first.
    std::vector<std::uint8_t> places;
    // Numbered through all the lines of the article: "house, home" followed by "building" gives
    // places 0, 1 and 2.
    for (std::size_t place = 0; place < translations.words.size(); ++place)
        places.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(place, kLastPlace)));
    // One flag for the whole list, read when it is written, so all articles of a list need the
    // same direction.
    translationsOnTheLeft_ = germanTranslations;
    // Set before the pairs are added, because line number 0 makes sourceOf() answer with this
    // name.
    sourceName_ = word;
    scratch_.clear();
    if (germanTranslations)
        scratch_.prepare(translations, headword, 0, &places, Prepared::PlacesOf::Left);
    else scratch_.prepare(headword, translations, 0, &places, Prepared::PlacesOf::Right);
    for (std::size_t i = 0; i < scratch_.size(); ++i) add(scratch_, i);
}

// Gives each line one 64-bit key that holds all the sort criteria, so that comparing two lines is
// comparing two numbers.
void CleanedWordList::write(Text& out, std::size_t threads) const {
    std::vector<std::uint64_t> keys(builder_.size());
    // The counts are gone before the lines are sorted, and the keys once handed on: the sort
    // and the list take memory of their own.
    {
        const std::vector<PairStrength::Counts> counts = strength_.counts(threads);
        for (std::size_t line = 0; line < keys.size(); ++line) {
            PairStrength::Counts pair;
            // A line that is no pair of single words has no counts to look up and keeps the
            // default ones.
            if (pairOfLine_[line] != PairStrength::kNoPair) pair = counts[pairOfLine_[line]];
            const std::uint64_t together = std::min<std::uint64_t>(pair.together, kMost16Bits);
            const std::uint64_t shared = std::min<std::uint64_t>(
                translationsOnTheLeft_ ? pair.leftWord : pair.rightWord, kMost16Bits);
            const std::uint64_t length =
                std::min<std::uint64_t>(builder_.length(line), kMost24Bits);
            // From the top bits down: pair count, place, sub-entries with the translation's word,
            // length. The two counts are subtracted from their cap so that a higher one gives a
            // smaller key: a pair met 3 times has 65532 on top and goes before one met once with
            // 65534. Without the caps above, a large value would spill into the field next to it.
            keys[line] = (kMost16Bits - together) << 48 | std::uint64_t{placeOfLine_[line]} << 40 |
                         (kMost16Bits - shared) << 24 | length;
        }
    }
    builder_.write(out, std::move(keys), threads);
}

void CleanedWordList::writeNotes(Text& out, std::size_t threads) const {
    // Sorted by the first eight bytes first, read as one number: most lines differ there, and
    // the number is at hand where the bytes are far apart in memory. A line holds no NUL, so
    // one shorter than eight bytes filled up with NULs still sorts before its longer ones.
    struct Noted {
        std::uint64_t start;
        std::uint32_t line;
    };
    std::vector<Noted> noted;
    for (std::size_t line = 0; line < notesOfLine_.size(); ++line) {
        const std::string_view text = builder_.line(line);
        // Id 0 on both sides means there is nothing to write. A TAB in the line would be taken for
        // the one that separates it from its notes.
        if ((notesOfLine_[line][0] == 0 && notesOfLine_[line][1] == 0) ||
            text.find('\t') != std::string_view::npos)
            continue;
        std::uint64_t start = 0;
        // The first byte ends up on top: "ab" gives 0x6162000000000000. The cast to unsigned makes
        // bytes from 0x80 up sort after ASCII, as the comparison of string views does.
        for (std::size_t i = 0; i < sizeof start; ++i)
            start = start << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
        noted.push_back({start, static_cast<std::uint32_t>(line)});
    }
    SortInParallel(
        noted,
        [&](const Noted& a, const Noted& b) {
            // Only lines with the same first eight bytes need their full text. No two lines are
            // equal, so the order does not depend on the number of threads.
            if (a.start != b.start) return a.start < b.start;
            return builder_.line(a.line) < builder_.line(b.line);
        },
        threads);
    out += kListNotesHeader;
    const auto notesOf = [&](const Noted& one, std::size_t side) -> const std::string& {
        return notes_[notesOfLine_[one.line][side]];
    };
    // The first function gives an entry's size and the second writes it, so both must agree to the
    // byte. The 3 stands for two TABs and the line end: a line of 8 bytes with notes of 3 and 0
    // bytes takes 14.
    AppendInParallel(
        out, noted.size(),
        [&](std::size_t at) {
            return builder_.line(noted[at].line).size() + notesOf(noted[at], 0).size() +
                   notesOf(noted[at], 1).size() + 3;
        },
        [&](std::size_t at, char* into) {
            for (const std::string_view piece :
                 {builder_.line(noted[at].line), std::string_view("\t"),
                  std::string_view(notesOf(noted[at], 0)), std::string_view("\t"),
                  std::string_view(notesOf(noted[at], 1)), std::string_view("\n")})
                into = std::copy(piece.begin(), piece.end(), into);
        },
        threads);
}

}  // namespace wb

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "freedict_reader.h"
#include "pair_strength.h"
#include "text.h"
#include "trans_list_reader.h"
#include "word_list_builder.h"

namespace wb {

// Pairs of one kind that an import left out, and where the first came from.
struct LeftOutPairs {
    static constexpr std::size_t kSourcesNamed = 5;

    std::size_t count = 0;
    std::vector<std::string> firstSources;  // "line 12" or a headword, each once, at most 5

    void add(const std::string& source);
};

// The default word list: every sub-entry turned into the pairs a search can hit exactly. Each
// German synonym is paired with each synonym of the translation, all without their notes
// (see note_cleaning.h), and a verb given with placeholder objects as the bare verb (see
// placeholder_objects.h); a synonym that is empty without its notes is left out.
//
// The lines are written strongest pair first (see PairStrength): for any word the search
// then meets its main translation before a rare one. Lines that tie, and those that are no
// pair of single words, follow by where the translation stands in its FreeDict article (the
// main sense first, in a sense the main synonym first), then by how many sub-entries hold the
// translation's word (one that many headwords share is a common word), then the shortest
// first, so that a word comes before its compounds and phrases, then in the order they came.
// The same source gives the same bytes.
class CleanedWordList {
public:
    // Real sub-entries pair at most a few hundred synonyms; a line made to pair thousands with
    // thousands would fill the memory with millions of lines.
    static constexpr std::size_t kMostPairsPerSubEntry = 10000;
    // The most a source may make, about twice the largest real list (trans-de-en makes
    // 889,000 lines of 28 MiB): a source built to pair many words with many others stops here
    // instead of filling the memory.
    static constexpr std::size_t kMostLines = 1'800'000;
    static constexpr std::size_t kMostLineBytes = std::size_t{96} << 20;

    // Synonyms without their notes, each with the notes it had that the side file keeps.
    struct Synonyms {
        std::vector<std::string> words;
        std::vector<std::string> notes;
    };

    // Sub-entries cleaned, paired and made into lines apart from the list, so that many
    // threads can prepare the sub-entries that one adds in order: a trans-de-en sub-entry
    // pair prepared and then added makes what add(const SubEntryPair&) makes. Each prepared
    // one keeps its lines, their hashes and the hashes of its words in a few buffers shared by
    // all, so that a block of thousands costs a few allocations.
    class Prepared {
    public:
        // Cleans and pairs `pair`; a pair whose German side has no synonym without its notes
        // adds nothing. Safe to call from any thread, each on its own Prepared.
        void prepare(const SubEntryPair& pair);
        // The sub-entries prepared, in the order they came.
        std::size_t size() const { return subEntries_.size(); }
        // The pairs of all the sub-entries prepared, each a line of the list or left out.
        std::size_t pairs() const { return pairs_.size(); }
        // Empties it and keeps its buffers for the next sub-entries.
        void clear();

    private:
        friend class CleanedWordList;
        // Which side's fields the places in a FreeDict article belong to.
        enum class PlacesOf { Left, Right };

        struct Pair {
            std::uint32_t lineAt;  // in lines_
            std::uint32_t lineLength;
            std::uint32_t hash;
            std::uint32_t left;  // its fields, counted from the first of its side
            std::uint32_t right;
            WordListBuilder::Added made;  // New when the line is made
            std::uint8_t place;
        };
        struct Notes {
            std::uint32_t at;  // in notes_
            std::uint32_t length;
        };
        struct SubEntry {
            std::size_t lineNumber;  // 0 for a FreeDict article, named by sourceName_
            std::uint32_t firstPair;
            std::uint32_t pairs;
            std::uint32_t firstField;  // in notesOfField_ and singles_
            std::uint32_t leftFields;
            std::uint32_t fields;
            std::uint32_t firstHash;  // in hashes_
            std::uint32_t leftWords;
            std::uint32_t words;
            bool cut;  // more pairs than kMostPairsPerSubEntry, of which only those were taken
        };

        void prepare(const Synonyms& left, const Synonyms& right, std::size_t lineNumber,
                     const std::vector<std::uint8_t>* places = nullptr,
                     PlacesOf placesOf = PlacesOf::Right);
        std::string_view notesOf(std::uint32_t field) const {
            const Notes& notes = notesOfField_[field];
            return std::string_view(notes_).substr(notes.at, notes.length);
        }

        Text lines_;
        Text notes_;
        std::vector<Pair> pairs_;
        std::vector<Notes> notesOfField_;
        std::vector<std::uint32_t> singles_;  // per field, as PairStrength::HashWords gives them
        std::vector<std::uint64_t> hashes_;
        std::vector<SubEntry> subEntries_;
    };

    // Makes room at once for what a trans-de-en list of `bytes` bytes makes (Debian's: a line
    // per 29 bytes of the source, all of them a little longer than the source; a word per 8),
    // so that the lines and words are not copied as the room grows. A guess, not a limit.
    void reserveFor(std::size_t bytes);

    // A trans-de-en sub-entry pair: synonyms are separated by "; ".
    void add(const SubEntryPair& pair);
    // Adds prepared sub-entry `subEntry` of `prepared`, its line number counted after
    // `linesBefore` lines.
    void add(const Prepared& prepared, std::size_t subEntry, std::size_t linesBefore = 0);
    // A FreeDict article: the headword against each translation, translations separated by
    // ", "; `germanTranslations` puts the translations on the left.
    void add(const FreeDictArticle& article, bool germanTranslations);

    std::size_t lines() const { return builder_.size(); }
    // Whether the lines made so far pass kMostLines or kMostLineBytes.
    bool tooLarge() const {
        return builder_.size() > kMostLines || builder_.bytes() > kMostLineBytes;
    }
    // Pairs with a character Windows-1252 cannot hold (or malformed UTF-8).
    const LeftOutPairs& notInWindows1252() const { return notInWindows1252_; }
    // Pairs with a byte that would break the word list's line: "|" on the left, CR, LF,
    // Ctrl-Z or NUL.
    const LeftOutPairs& breakingTheLine() const { return breakingTheLine_; }
    // Sub-entries of which only the first kMostPairsPerSubEntry pairs were taken.
    const LeftOutPairs& cutSubEntries() const { return cutSubEntries_; }

    // Each sorted and written on `threads` threads, the calling one among them.
    void write(Text& out, std::size_t threads = 1) const;

    // The side file of the notes (see list_notes.h): for each line whose words the source
    // gives grammar or a pronunciation for, the line and the notes of its German word and of
    // its translation, as the source gives them ("{n}", "/haUs/ <neut, n, sg>"), in UTF-8.
    // trans-de-en's "{...}" notes are kept; FreeDict's "/.../" and "<...>". A line holding a
    // TAB gets no notes. The same source gives the same bytes.
    void writeNotes(Text& out, std::size_t threads = 1) const;

private:
    std::uint32_t notesId(std::string_view notes);

    // What a left-out pair of this sub-entry is said to come from.
    std::string sourceOf(const Prepared::SubEntry& subEntry, std::size_t linesBefore) const;

    WordListBuilder builder_;
    PairStrength strength_;
    std::vector<std::uint32_t> pairOfLine_;  // by line number
    // By line number: where the translation stands in its FreeDict article, 0 for the first
    // synonym of the first sense; 0 for trans-de-en.
    std::vector<std::uint8_t> placeOfLine_;
    // By line number: the notes of the German word and of the translation, as ids into
    // notes_, 0 for none. Many lines share "{m}" or "<n>".
    std::vector<std::array<std::uint32_t, 2>> notesOfLine_;
    std::vector<std::string> notes_{std::string()};
    struct NotesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view notes) const {
            return std::hash<std::string_view>()(notes);
        }
    };
    std::unordered_map<std::string, std::uint32_t, NotesHash, std::equal_to<>> notesIds_;
    // The pair prepared last by add(const SubEntryPair&) or add(const FreeDictArticle&).
    Prepared scratch_;
    std::string sourceName_;              // the headword of the article added last
    bool translationsOnTheLeft_ = false;  // FreeDict with German translations
    LeftOutPairs notInWindows1252_;
    LeftOutPairs breakingTheLine_;
    LeftOutPairs cutSubEntries_;
};

}  // namespace wb

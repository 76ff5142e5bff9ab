#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_identity.h"
#include "forgiving_index.h"
#include "forgiving_tier.h"
#include "owned_fd.h"
#include "ranked_search.h"
#include "side.h"
#include "text.h"

namespace wb {

class BaseForms;

struct ForgivingMatch {
    Text left;
    Text right;
    Side translation;  // the field the query was not found in
    ForgivingTier tier;
};

// The desktop search of the word list at `path`: accents, case, ß and written-out umlauts
// forgiven, inflected forms found through their base forms, typing errors through the nearest
// words of the list, ranked by ForgivingTier and within a tier in the list's order.
// It keeps an index of the list while the list stays the same (ForgivingIndex). Built, it is
// saved at `savedIndex` (when given) for the next start, which maps it instead of building it
// again as long as the list is the same. Building takes about a tenth of a second for Debian's
// list on all cores, beside the queries, which wait for it up to kWaitForIndex (the first of
// them as long as setWaitForFirstQuery says); after that, until the index is there, and for a
// list too large to index, the list is searched line by line (ForgivingLineRanker through
// RankedSearch), keeping no more than is handed out: the rows and their order are the index's
// but for the typing errors, which need its words. A list whose identity changed is searched
// line by line while it is indexed anew; so is one that changed while a query read its lines,
// and a saved index that changed while mapped is dropped. The base forms are loaded on threads
// of their own too; until then queries find none.
class ForgivingSearch {
public:
    // 64 MiB: building an index takes about five times the list's size while it runs (0.6 s
    // on one core and 140 MB for the 29 MB list imported from Debian's); a larger list is
    // searched line by line.
    static constexpr std::size_t kMaxIndexedBytes = std::size_t{64} << 20;
    // A list up to this size is indexed within the query that finds it new, in tens of
    // milliseconds; the first such query also waits for the base forms (Hunspell's
    // dictionaries take a few hundred).
    static constexpr std::size_t kIndexedAtOnceBytes = std::size_t{1} << 20;
    // How long a query waits for an index being built and for the base forms before it
    // searches line by line instead: so long that Debian's list, built on a few cores, and
    // Hunspell's dictionaries are there by the first call after a start, and so short that a
    // search line by line after it still answers within about 300 ms.
    static constexpr std::chrono::milliseconds kWaitForIndex{280};
    // How long the desktop search's first query after a start waits for them, where the saved
    // index is missing or outdated: neither GNOME Shell nor KRunner asks that query again, so
    // an answer that forgives typing errors a little later beats one line by line that does
    // not; long enough for Debian's list on two cores.
    static constexpr std::chrono::milliseconds kWaitForFirstQuery{1000};
    // Shared, so that the searches of several lists can hold one set (SharedBaseForms).
    using FormsLoader = std::function<std::shared_ptr<const BaseForms>()>;

    // Every look at the list and every read of it goes through `files`, on the building thread
    // too. A query looks at the list once, after it read the lines it answers with from it.
    ForgivingSearch(std::string path, FormsLoader loadForms, std::string savedIndex = {},
                    FileSystem& files = HostFileSystem(),
                    std::size_t maxIndexedBytes = kMaxIndexedBytes);
    ~ForgivingSearch();
    ForgivingSearch(const ForgivingSearch&) = delete;
    ForgivingSearch& operator=(const ForgivingSearch&) = delete;

    // At most `limit` lines, best first. Throws DictionaryIoError.
    std::vector<ForgivingMatch> search(const Text& query, std::size_t limit);
    // Maps the saved index when it was made for the list as it is, and otherwise starts
    // building one, unless there is one for the list as it is; starts loading the base forms.
    void startIndexing();
    // Builds the index and loads the base forms, and waits for both, and for the index to be
    // saved. Throws DictionaryIoError.
    void prepare();
    // As prepare, but the index is saved beside the queries that follow: a first answer waits
    // for the index, not for its file (a few hundred milliseconds for Debian's list).
    void prepareForQueries();
    // Drops the index and gives back its memory.
    void forget();
    // Lets go of the pages of a saved index that queries read (ForgivingIndex).
    void releaseMappedPages() const;

    // Told, once in the life of this search each, that the saved index was found damaged and is
    // made anew, and that an index built could not be saved (saveProblem); on the thread that
    // calls search, startIndexing or prepare.
    using Notes = std::function<void(const std::string&)>;
    void setNotes(Notes notes) { notes_ = std::move(notes); }
    // Asked between the blocks a search or a build reads from the list: once it says stop
    // (the program was asked to quit), a search line by line answers from what it read and a
    // build ends without an index, so that a long list does not hold the way out. Never by
    // default. Set before startIndexing.
    void setStopAsked(std::function<bool()> stopAsked) { stopAsked_ = std::move(stopAsked); }
    // How long a query waits for an index being built and for the base forms; kWaitForIndex
    // by default. A machine busy with much else may need longer to build than that, and the
    // query then answers line by line: a caller that needs the index's answer whatever the
    // load waits longer.
    void setWaitForIndex(std::chrono::milliseconds wait) { waitForIndex_ = wait; }
    // How long the first query of this search waits for them instead; as every other by
    // default.
    void setWaitForFirstQuery(std::chrono::milliseconds wait) { waitForFirstQuery_ = wait; }
    // Why the index last built was not saved, naming the path; empty when it was, or when
    // there was nothing to save (no saved index asked for, a list too large to index).
    const std::string& saveProblem() const { return saveProblem_; }

    bool indexed() const { return built_.index != nullptr; }
    // Whether the index is the saved file, mapped into memory.
    bool indexIsMapped() const { return built_.mapped; }
    const std::string& path() const { return path_; }
    // The memory the index takes, in bytes.
    std::size_t heldBytes() const;

private:
    struct Built {
        std::shared_ptr<const ForgivingIndex> index;  // none for a list too large
        FileIdentity identity;
        OwnedFd list;  // the list the index was built from, for the lines handed out
        bool mapped = false;
    };
    // A built index saved, and mapped from its file.
    struct Saved {
        std::shared_ptr<const ForgivingIndex> from;
        std::unique_ptr<ForgivingIndex> index;  // none when it could not be saved or mapped
        std::string problem;                    // why it could not be saved
    };
    struct Picked {
        std::uint32_t line;
        std::uint32_t position;
        ForgivingTier tier;
    };
    // The open list and its identity, or the error of opening it.
    static Built OpenList(const std::string& path, FileSystem& files);
    static Built Build(const std::string& path, std::size_t maxBytes, FileSystem* files,
                       const std::atomic<bool>* stop, std::function<bool()> stopAsked);
    static Saved Save(std::shared_ptr<const ForgivingIndex> index, const std::string& path,
                      const FileIdentity& identity);
    // Takes a finished save: the index mapped from the file, or why there is none.
    void takeSaved();
    // Takes a finished index and finished base forms; `wait` waits for them and for the index
    // to be saved, takeBuiltBy for the first two until `until` at most, and for the save when
    // `waitForSave`. Throws what building threw.
    void takeBuilt(bool wait);
    void takeBuiltBy(std::chrono::steady_clock::time_point until, bool waitForSave = false);
    // Whether the index is the one of the list of identity `current`, and a saved one is still
    // as it was mapped.
    bool indexFits(const FileIdentity& current) const;
    void drop(Built& built);
    // The answer of the index, or nothing when the list at path_, or the saved index, is no
    // longer what the index was made from, once its lines were read: the index is dropped
    // then. `listNow` is set to what the list at path_ is by then.
    std::optional<std::vector<ForgivingMatch>> answerFromIndex(const Text& query, std::size_t limit,
                                                               FileIdentity& listNow);
    std::vector<Picked> pick(const Text& query, std::size_t limit) const;
    // The lines picked, in their order, a line listed twice once; nothing when one of them is
    // no longer where the index says. The lines are read in as few reads as lie near one
    // another in the list.
    std::optional<std::vector<ForgivingMatch>> matchesOf(const std::vector<Picked>& picked) const;
    // Reads `size` bytes of the list at `offset`; false when the list ends before them.
    // Throws DictionaryIoError.
    bool readListAt(char* into, std::size_t size, std::uint32_t offset) const;
    std::vector<ForgivingMatch> searchLineByLine(const Text& query, std::size_t limit);
    void note(bool& told, const std::string& text);

    std::string path_;
    FormsLoader loadForms_;
    std::string savedIndex_;
    FileSystem& files_;
    std::size_t maxIndexedBytes_;
    Built built_;
    std::shared_ptr<const BaseForms> forms_;
    std::future<Built> building_;
    std::future<Saved> saving_;
    std::future<std::shared_ptr<const BaseForms>> loadingForms_;
    // Set on the way out, so that an index being built is not waited for.
    std::atomic<bool> stopping_ = false;
    Notes notes_;
    std::function<bool()> stopAsked_;
    std::chrono::milliseconds waitForIndex_ = kWaitForIndex;
    std::optional<std::chrono::milliseconds> waitForFirstQuery_;
    bool queried_ = false;
    std::string saveProblem_;
    bool toldDamaged_ = false;
    bool toldNotSaved_ = false;
    bool leftoversRemoved_ = false;
};

}  // namespace wb

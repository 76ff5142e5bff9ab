#include "list_notes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "guarded_mapping.h"
#include "owned_fd.h"
#include "retry_on_interrupt.h"

namespace wb {

namespace {
constexpr char kField = '\t';
constexpr char kLineEnd = '\n';

// The mapped side file's bytes, every position checked against their end.
class NoteLines {
public:
    explicit NoteLines(std::string_view bytes) : bytes_(bytes) {}

    // The start of the line `at` stands in, or of the next one when `at` is inside a line.
    std::size_t lineStartFrom(std::size_t at) const {
        if (at == 0 || bytes_[at - 1] == kLineEnd) return at;
        const std::size_t end = bytes_.find(kLineEnd, at);
        return end == std::string_view::npos ? bytes_.size() : end + 1;
    }
    // The line starting at `start`, without its LF.
    std::string_view lineAt(std::size_t start) const {
        const std::size_t end = bytes_.find(kLineEnd, start);
        return bytes_.substr(start, end == std::string_view::npos ? end : end - start);
    }
    std::size_t afterLine(std::size_t start) const {
        const std::size_t end = bytes_.find(kLineEnd, start);
        return end == std::string_view::npos ? bytes_.size() : end + 1;
    }
    static std::string_view keyOf(std::string_view line) {
        return line.substr(0, line.find(kField));
    }

    // The first line from `low` (a line start) whose key is not less than `wanted`.
    std::size_t lowerBound(std::size_t low, std::string_view wanted) const {
        std::size_t high = bytes_.size();
        while (low < high) {
            std::size_t at = lineStartFrom(low + (high - low) / 2);
            // No line starts between the middle and `high`: the one at `low` decides.
            if (at >= high) at = low;
            if (keyOf(lineAt(at)) < wanted) low = afterLine(at);
            else high = at;
        }
        return low;
    }

private:
    std::string_view bytes_;
};
}  // namespace

ListNotes::ListNotes() = default;
ListNotes::~ListNotes() = default;
ListNotes::ListNotes(ListNotes&&) noexcept = default;
ListNotes& ListNotes::operator=(ListNotes&&) noexcept = default;

ListNotes::ListNotes(const std::string& path) {
    OwnedFd fd(HostFileSystem(),
               RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (!fd.valid()) return;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) <= kListNotesHeader.size())
        return;
    auto mapping = std::make_unique<GuardedMapping>(
        std::move(fd), static_cast<std::size_t>(status.st_size), IdentityFrom(status));
    if (mapping->failed() ||
        !std::string_view(mapping->data(), mapping->size()).starts_with(kListNotesHeader))
        return;
    // A query reads a few scattered pages: mapped one by one, so that the resident memory
    // holds little more than was read.
    ::madvise(const_cast<char*>(mapping->data()), mapping->size(), MADV_RANDOM);
    ::madvise(const_cast<char*>(mapping->data()), mapping->size(), MADV_NOHUGEPAGE);
    mapping_ = std::move(mapping);
}

void ListNotes::releasePages() const {
    if (!empty()) ::madvise(const_cast<char*>(mapping_->data()), mapping_->size(), MADV_DONTNEED);
}

std::optional<PairNotes> ListNotes::find(std::string_view left, std::string_view right) const {
    if (empty() || !mapping_->unchanged()) return std::nullopt;
    std::string wanted;
    wanted.reserve(left.size() + 1 + right.size());
    wanted.append(left).append(1, '|').append(right);
    const NoteLines lines({mapping_->data(), mapping_->size()});
    const std::size_t at = lines.lowerBound(kListNotesHeader.size(), wanted);
    if (at >= mapping_->size()) return std::nullopt;
    const std::string_view line = lines.lineAt(at);
    if (NoteLines::keyOf(line) != wanted) return std::nullopt;
    std::string_view rest = line.substr(std::min(line.size(), wanted.size() + 1));
    const std::size_t tab = rest.find(kField);
    PairNotes notes;
    notes.german = std::string(rest.substr(0, tab));
    if (tab != std::string_view::npos) {
        rest.remove_prefix(tab + 1);
        // A damaged line may hold more fields: the notes end at the next TAB.
        notes.translation = std::string(rest.substr(0, rest.find(kField)));
    }
    // Bytes read while the file changed may be any.
    if (!mapping_->unchanged()) return std::nullopt;
    return notes;
}

}  // namespace wb

// Feeds any file as a word list's side file of notes to ListNotes and looks up the lines it
// holds and a few others. AddressSanitizer sees no mapped file's end, so the bytes after the
// file's end in its last page are poisoned while the notes are looked up: a read past the end
// is reported. What a lookup finds must stand in the file as a line's notes; in a file whose
// lines are sorted, as the importer writes them, it must be the first such line's.
#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list_notes.h"
#include "scratch_file.h"

namespace {

const std::string& FilePath() {
    static const std::string path = ScratchPath("list-notes");
    return path;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The bytes between the end of the file mapped from `path` and the end of its last page,
// from /proc/self/maps; nothing when it is not mapped.
struct Tail {
    char* start = nullptr;
    std::size_t size = 0;
};

Tail MappedTail(const std::string& path, std::size_t fileSize) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (!line.ends_with(" " + path)) continue;
        unsigned long begin = 0;
        unsigned long end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &begin, &end) != 2) continue;
        if (end - begin < fileSize) continue;
        return {reinterpret_cast<char*>(begin + fileSize), end - begin - fileSize};
    }
    return {};
}

// One line of the file after its header, cut at its TABs.
struct Line {
    std::string_view key;
    wb::PairNotes notes;
};

std::vector<Line> LinesOf(std::string_view bytes) {
    std::vector<Line> lines;
    if (!bytes.starts_with(wb::kListNotesHeader)) return lines;
    bytes.remove_prefix(wb::kListNotesHeader.size());
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        std::vector<std::string_view> fields;
        for (std::size_t tab; (tab = text.find('\t')) != std::string_view::npos;) {
            fields.push_back(text.substr(0, tab));
            text.remove_prefix(tab + 1);
        }
        fields.push_back(text);
        Line line{fields[0], {}};
        if (fields.size() > 1) line.notes.german = std::string(fields[1]);
        if (fields.size() > 2) line.notes.translation = std::string(fields[2]);
        lines.push_back(std::move(line));
    }
    return lines;
}

void Check(const wb::ListNotes& notes, const std::vector<Line>& lines, bool sorted,
           std::string_view left, std::string_view right) {
    const std::optional<wb::PairNotes> found = notes.find(left, right);
    const std::string wanted = std::string(left) + "|" + std::string(right);
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [&](const Line& line) { return line.key == wanted; });
    if (sorted) {
        if (found != (first == lines.end() ? std::nullopt : std::optional(first->notes)))
            Fail("the notes of a sorted file are not its first line's of that key");
        return;
    }
    if (found && std::none_of(lines.begin(), lines.end(), [&](const Line& line) {
            return line.key == wanted && line.notes == *found;
        }))
        Fail("notes found that no line of the file holds");
}

}  // namespace

// Input: one byte, whose lowest bit puts the side file's header before the rest; the rest is
// the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string bytes((data[0] & 1) != 0 ? wb::kListNotesHeader : std::string_view());
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    WriteScratch(FilePath(), bytes);

    // The file stays until the end: removing it would change its identity, and the notes
    // would take it as written over.
    const wb::ListNotes notes(FilePath());
    if (notes.empty()) {
        ::unlink(FilePath().c_str());
        return 0;
    }
    const Tail tail = MappedTail(FilePath(), bytes.size());
    ASAN_POISON_MEMORY_REGION(tail.start, tail.size);

    const std::vector<Line> lines = LinesOf(bytes);
    const bool sorted = std::is_sorted(lines.begin(), lines.end(),
                                       [](const Line& a, const Line& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < lines.size() && i < 64; ++i) {
        const std::string_view key = lines[i].key;
        const std::size_t bar = key.find('|');
        if (bar != std::string_view::npos)
            Check(notes, lines, sorted, key.substr(0, bar), key.substr(bar + 1));
        // A key cut short or made longer, which sort before and after it.
        Check(notes, lines, sorted, key.substr(0, key.size() / 2), "");
        Check(notes, lines, sorted, std::string(key) + "\xFF", "\xFF");
    }
    for (const char* left : {"", "Haus", "\xFF\xFF"}) Check(notes, lines, sorted, left, "");
    notes.releasePages();
    (void)notes.find("Haus", "house");

    // The pages go back to the system with the notes, and may be used again unpoisoned.
    ASAN_UNPOISON_MEMORY_REGION(tail.start, tail.size);
    ::unlink(FilePath().c_str());
    return 0;
}

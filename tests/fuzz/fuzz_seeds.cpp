// Writes the fuzz targets' seeds into the folder it is given, one folder a target, each made
// by this program's own code: saved indexes of a few small lists, the ids of a few results,
// small sources in each import format, and the side files of notes the importer makes of the
// trans-de-en ones.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QByteArray>

#include "cleaned_word_list.h"
#include "forgiving_index.h"
#include "list_notes.h"
#include "result_id.h"
#include "saved_index.h"
#include "trans_list_reader.h"

namespace {

const char* const kLists[] = {
    "",
    "Haus {n} :: house\n",
    ("gehen {vi} | er/sie geht :: to go {went; gone} | he/she goes\n"
     "Haus {n}; Geb\xC3\xA4ude {n} :: house; building\n"),
    "Haus {n}; Häuser {pl} :: house; houses\nBaum :: tree | trees\r\n# note\nLauf :: run",
    "ab :: off\nabc :: abc\nabcd :: abcd | x\nZoo :: zoo\n",
    "A :: B\t\n :: \n x  ::  y | z \r\n\xEF\xBB\xBF",
};

bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// The FreeDict target's input: the index's length in two bytes, the index, the data.
std::string FreeDictInput(const std::string& index, const std::string& data) {
    return std::string{static_cast<char>(index.size() & 0xFF),
                       static_cast<char>(index.size() >> 8)} +
           index + data;
}

// The side file of notes the importer writes beside the list it makes of `transList`.
std::string NotesOf(std::string_view transList) {
    wb::CleanedWordList words;
    wb::TransListReader reader([&words](const wb::SubEntryPair& pair) { words.add(pair); });
    reader.feed(transList);
    reader.finish();
    wb::Text notes;
    words.writeNotes(notes);
    return notes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    for (const char* folder :
         {"", "/saved_index", "/result_id", "/trans_list", "/freedict", "/list_notes"})
        ::mkdir((root + folder).c_str(), 0755);
    bool written = true;
    int number = 0;
    for (const char* list : kLists) {
        const std::string name = "/seed" + std::to_string(number++);
        const wb::ForgivingIndex index(list);
        written = index.save(root + "/saved_index" + name, FuzzListIdentity()) && written;
        // The first byte is the chunk size.
        written = Write(root + "/trans_list" + name, std::string("\x03") + list) && written;
        // The first byte's lowest bit puts the header before the rest: the file as written,
        // and the file without its header with the bit set.
        const std::string notes = NotesOf(list);
        written = Write(root + "/list_notes" + name, std::string(1, '\0') + notes) && written;
        written = Write(root + "/list_notes" + name + "h",
                        "\x01" + notes.substr(wb::kListNotesHeader.size())) &&
                  written;
    }
    const std::vector<std::pair<std::string, std::string>> results = {
        {"Haus {n}", "house"},
        {"", "x"},
        {"100% \x01\x7F", "\xE4\xFC\x80"},
        {std::string(300, 'a'), std::string(5, '%')}};
    number = 0;
    for (const auto& [left, right] : results) {
        const std::string name = "/seed" + std::to_string(number++);
        for (const wb::Side field : {wb::Side::Left, wb::Side::Right}) {
            const QByteArray id = wb::ResultId(left, right, field).toUtf8();
            written = Write(root + "/result_id" + name + (field == wb::Side::Left ? "l" : "r"),
                            id.toStdString()) &&
                      written;
        }
    }
    const std::string data = "Aal /a:l/ <n>\n1. eel\n  synonym\n2. [zool.] eel\nBaum <m>\ntree\n";
    written = Write(root + "/freedict/seed0",
                    FreeDictInput("00databaseinfo\tA\tB\nAal\tA\tu\nBaum\tu\tO\n", data)) &&
              written;
    written =
        Write(root + "/freedict/seed1", FreeDictInput("Aal\tA\tZZZ\nx\t\t\n", data)) && written;
    if (!written) {
        std::fprintf(stderr, "cannot write the seeds into %s\n", root.c_str());
        return 1;
    }
    return 0;
}

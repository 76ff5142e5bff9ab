#include "base_forms.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "blanks.h"
#include "cp1252.h"
#include "forgiving_fold.h"
#include "path_checks.h"
#include "side_by_side.h"
#include "trans_list_reader.h"

namespace wb {

namespace {

// The past forms in a verb's braces: "went; gone".
std::vector<std::string_view> PastForms(std::string_view braced) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = braced.find(';', from);
        parts.push_back(WithoutBlanksAround(braced.substr(from, at - from)));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// The synonyms of a sub-entry: split at "; " outside braces, which hold "; " of their own
// ("to go {went; gone}; to walk").
std::vector<std::string_view> Synonyms(std::string_view subEntry) {
    std::vector<std::string_view> synonyms;
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t at = 0; at < subEntry.size(); ++at) {
        const char c = subEntry[at];
        if (c == '{') ++depth;
        else if (c == '}' && depth > 0) --depth;
        else if (depth == 0 && c == ';' && at + 1 < subEntry.size() && subEntry[at + 1] == ' ') {
            synonyms.push_back(WithoutBlanksAround(subEntry.substr(from, at - from)));
            from = at + 2;
        }
    }
    synonyms.push_back(WithoutBlanksAround(subEntry.substr(from)));
    return synonyms;
}

// The text before the first note in braces, brackets or parentheses.
std::string_view TextBeforeNotes(std::string_view text) {
    return WithoutBlanksAround(text.substr(0, text.find_first_of("{[(")));
}

// One word of UTF-8 letters, in Windows-1252.
std::optional<Text> Word(std::string_view utf8) {
    std::optional<Text> word = Utf8ToCp1252Exactly(WithoutBlanksAround(utf8));
    if (!word || !IsOneWord(*word)) return std::nullopt;
    return word;
}

// The word a conjugated sub-entry names: "ich/er/sie ging" gives "ging"; a sub-entry of one
// word is that word.
std::optional<Text> ConjugatedForm(std::string_view subEntry) {
    const std::string_view text = TextBeforeNotes(subEntry);
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos) return Word(text);
    const std::string_view persons = text.substr(0, blank);
    // Only the persons, written with slashes: "er/sie", "I/he/she", "wir/sie".
    if (persons.find('/') == std::string_view::npos || persons.find(' ') != std::string_view::npos)
        return std::nullopt;
    return Word(text.substr(blank + 1));
}

constexpr std::size_t kFormSubEntries = 8;  // a verb's forms stand right after it

// The verb of a German infinitive, which stands last: "jdm. helfen", "ein Fahrzeug fahren" and
// "sich beeilen" give helfen, fahren and beeilen.
std::optional<Text> GermanVerb(std::string_view synonym) {
    const std::string_view text = TextBeforeNotes(synonym);
    const std::size_t blank = text.rfind(' ');
    return Word(blank == std::string_view::npos ? text : text.substr(blank + 1));
}

// The verb of "to" and one word, with the placeholder objects it may take: "to help sb.",
// "to give sb. sth." give help and give.
std::optional<Text> EnglishVerb(std::string_view synonym) {
    if (!synonym.starts_with("to ")) return std::nullopt;
    std::string_view text = TextBeforeNotes(synonym.substr(3));
    for (bool more = true; more;) {
        more = false;
        for (const std::string_view placeholder : {" sb./sth.", " sth./sb.", " sth.", " sb."}) {
            if (text.ends_with(placeholder)) {
                text.remove_suffix(placeholder.size());
                more = true;
            }
        }
    }
    return Word(text);
}

// The forms that one side of a line names, its sub-entries as the reader cut them.
void AddForms(std::vector<std::pair<Text, Text>>& forms,
              std::span<const std::string_view> subEntries, bool english) {
    // Only a German verb ("{v") or an English one ("to ") names forms: most lines name
    // neither, and are passed at the cost of a search.
    const std::string_view head = subEntries.front();
    if (head.find(english ? "to " : "{v") == std::string_view::npos) return;
    const std::vector<std::string_view> synonyms = Synonyms(head);
    for (const std::string_view synonym : synonyms) {
        // "to go {went; gone}"
        if (!english || !synonym.starts_with("to ")) continue;
        const std::size_t open = FindSeparator(synonym, " {");
        const std::size_t close = synonym.find('}');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            continue;
        const std::optional<Text> base = Word(synonym.substr(3, open - 3));
        if (!base) continue;
        for (const std::string_view past : PastForms(synonym.substr(open + 2, close - open - 2))) {
            if (const std::optional<Text> form = Word(past)) {
                forms.emplace_back(*form, *base);
                forms.emplace_back(*form, "to " + *base);
            }
        }
    }
    // A verb's later sub-entries of one word, or of persons and a word, are its forms; a head
    // of several verbs gives the forms of each in its order ("du fährst; du lenkst").
    std::vector<std::optional<Text>> bases;
    const bool germanVerb = head.find("{v") != std::string_view::npos;
    for (const std::string_view synonym : synonyms)
        bases.push_back(english      ? EnglishVerb(synonym)
                        : germanVerb ? GermanVerb(synonym)
                                     : std::nullopt);
    if (std::none_of(bases.begin(), bases.end(), [](const auto& base) { return base.has_value(); }))
        return;
    for (std::size_t i = 1; i < subEntries.size() && i <= kFormSubEntries; ++i) {
        const std::vector<std::string_view> parts = Synonyms(subEntries[i]);
        if (parts.size() != synonyms.size()) continue;
        for (std::size_t verb = 0; verb < parts.size(); ++verb) {
            const std::optional<Text>& base = bases[verb];
            const std::optional<Text> form = base ? ConjugatedForm(parts[verb]) : std::nullopt;
            if (!form || *form == *base) continue;
            forms.emplace_back(*form, *base);
            if (english) forms.emplace_back(*form, "to " + *base);
        }
    }
}

}  // namespace

BaseForms::BaseForms(const std::string& folder) {
    // One after another: Hunspell sets up a table shared by all its dictionaries when the
    // first is made, and two made at once on two threads each make it, and one is lost.
    for (const char* name : {"de_DE", "en_US"}) {
        const std::string aff = folder + "/" + name + ".aff";
        const std::string dic = folder + "/" + name + ".dic";
        if (!IsRegularFile(aff) || !IsRegularFile(dic)) continue;
        auto speller = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
        const bool utf8 = speller->get_dict_encoding() == "UTF-8";
        dictionaries_.push_back({std::move(speller), utf8, name[0] == 'e'});
    }
}

BaseForms::~BaseForms() = default;

BaseForms::Irregular::Irregular(std::vector<std::pair<Text, Text>> folded)
    : pairs_(std::move(folded)) {
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
    pairs_.shrink_to_fit();
}

void BaseForms::Irregular::add(std::string_view form, std::string_view base) {
    merge(Irregular({{ForgivingFold(form), ForgivingFold(base)}}));
}

void BaseForms::Irregular::merge(Irregular&& more) {
    if (pairs_.empty()) {
        pairs_ = std::move(more.pairs_);
        return;
    }
    std::vector<std::pair<Text, Text>> both;
    both.reserve(pairs_.size() + more.pairs_.size());
    std::merge(std::make_move_iterator(pairs_.begin()), std::make_move_iterator(pairs_.end()),
               std::make_move_iterator(more.pairs_.begin()),
               std::make_move_iterator(more.pairs_.end()), std::back_inserter(both));
    both.erase(std::unique(both.begin(), both.end()), both.end());
    both.shrink_to_fit();
    pairs_ = std::move(both);
    more.pairs_.clear();
}

std::vector<Text> BaseForms::of(std::string_view query) const {
    std::vector<Text> bases;
    if (!IsOneWord(query)) return bases;
    const Text folded = ForgivingFold(query);
    irregular_.forEachBaseOf(folded, [&bases](const Text& base) { AddOnce(bases, base); });
    for (const Dictionary& dictionary : dictionaries_) {
        const std::string word = dictionary.utf8 ? Cp1252ToUtf8(query) : std::string(query);
        for (const std::string& stem : dictionary.speller->stem(word)) {
            const std::optional<Text> text =
                dictionary.utf8 ? Utf8ToCp1252Exactly(stem) : std::optional<Text>(stem);
            if (!text) continue;
            Text base = ForgivingFold(*text);
            if (base == folded) continue;
            if (dictionary.english) AddOnce(bases, "to " + base);
            AddOnce(bases, std::move(base));
        }
    }
    return bases;
}

std::vector<std::pair<Text, Text>> IrregularFormsOf(std::string_view transList) {
    std::vector<std::pair<Text, Text>> forms;
    TransListReader reader([&forms](const TransListLine& line) {
        AddForms(forms, line.german, false);
        AddForms(forms, line.english, true);
    });
    reader.feed(transList);
    reader.finish();
    return forms;
}

std::unique_ptr<BaseForms> LoadBaseForms(const std::string& transList) {
    std::string bytes;
    if (!transList.empty() && IsRegularFile(transList)) {
        std::ifstream in(transList, std::ios::binary | std::ios::ate);
        bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    // Hunspell's dictionaries on a thread of their own, the source's irregular forms beside
    // them in stretches of whole lines (no more than four: the index is built meanwhile),
    // each folded and sorted on its stretch's thread, then merged.
    const std::size_t stretches = std::clamp<std::size_t>(
        bytes.size() >> 22, 1, std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u));
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < stretches; ++i) {
        const std::size_t newline = bytes.find('\n', bytes.size() * i / stretches);
        bounds.push_back(
            std::max(bounds.back(), newline == std::string::npos ? bytes.size() : newline + 1));
    }
    bounds.push_back(bytes.size());
    std::unique_ptr<BaseForms> forms;
    BaseForms::Irregular irregular;
    RunSideBySide(2, [&](std::size_t job) {
        if (job == 0) {
            forms = std::make_unique<BaseForms>();
            return;
        }
        std::vector<BaseForms::Irregular> found(stretches);
        RunSideBySide(stretches, [&](std::size_t i) {
            const std::string_view all = bytes;
            std::vector<std::pair<Text, Text>> forms =
                IrregularFormsOf(all.substr(bounds[i], bounds[i + 1] - bounds[i]));
            for (auto& [form, base] : forms) {
                form = ForgivingFold(form);
                base = ForgivingFold(base);
            }
            found[i] = BaseForms::Irregular(std::move(forms));
        });
        for (BaseForms::Irregular& stretch : found) irregular.merge(std::move(stretch));
    });
    forms->addIrregular(std::move(irregular));
    return forms;
}

}  // namespace wb

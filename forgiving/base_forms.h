#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text.h"

class Hunspell;

namespace wb {

// Where Debian's hunspell-de-de and hunspell-en-us put their dictionaries.
inline constexpr const char* kHunspellFolder = "/usr/share/hunspell";

// The base forms of an inflected word, for the desktop search: Hauses gives Haus, houses
// house, went go and "to go", the way the list writes an English verb. German and English
// declension and conjugation come from Hunspell's dictionaries, where they are installed; irregular
// forms that a source word list names come from there.
class BaseForms {
public:
    // Loads the German and English dictionaries of `folder`; a missing one is left out, and
    // without any the search only has the irregular forms.
    explicit BaseForms(const std::string& folder = kHunspellFolder);
    ~BaseForms();
    BaseForms(const BaseForms&) = delete;
    BaseForms& operator=(const BaseForms&) = delete;

    std::size_t dictionaryCount() const { return dictionaries_.size(); }

    // The irregular forms of a list, folded by ForgivingFold: a form that the dictionaries
    // do not know to inflect, to its base forms, each pair once.
    class Irregular {
    public:
        Irregular() = default;
        // Pairs of a form and its base, both already folded by ForgivingFold, in any order and
        // any number of times.
        explicit Irregular(std::vector<std::pair<Text, Text>> folded);
        // `form` (a word of the list, Windows-1252) is an inflected form of `base`.
        void add(std::string_view form, std::string_view base);
        // Adds the pairs of `more`.
        void merge(Irregular&& more);
        // The base forms of a folded form, in the order of their bytes.
        template <class OnBase>
        void forEachBaseOf(const Text& foldedForm, OnBase&& onBase) const {
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), foldedForm,
                                       [](const std::pair<Text, Text>& pair, const Text& form) {
                                           return pair.first < form;
                                       });
            for (; it != pairs_.end() && it->first == foldedForm; ++it) onBase(it->second);
        }

    private:
        std::vector<std::pair<Text, Text>> pairs_;  // sorted, each once
    };

    // `form` (a word of the list, Windows-1252) is an inflected form of `base`.
    void addIrregular(std::string_view form, std::string_view base) { irregular_.add(form, base); }
    // All of `irregular` at once (Irregular::merge).
    void addIrregular(Irregular&& irregular) { irregular_.merge(std::move(irregular)); }

    // The base forms of a query (Windows-1252), folded by ForgivingFold, without the query's
    // own fold; none for a query that is no single word.
    std::vector<Text> of(std::string_view query) const;

private:
    struct Dictionary {
        std::unique_ptr<Hunspell> speller;
        bool utf8;
        bool english;  // its verbs' base forms are also written as "to go", as the list does
    };
    std::vector<Dictionary> dictionaries_;
    Irregular irregular_;
};

// The irregular forms that Debian's German–English list (trans-de-en, UTF-8) names, as
// (form, base) pairs in Windows-1252: the English past forms in braces (`to go {went; gone}`:
// went and gone of "to go" and "go") and the conjugated forms of a verb's later sub-entries
// (`ich/er/sie ging`, `I/he/she went`). Its lines are read as the importer reads them
// (TransListReader): a CR before the LF and the blanks around a sub-entry are no part of it.
std::vector<std::pair<Text, Text>> IrregularFormsOf(std::string_view transList);

// The dictionaries of kHunspellFolder and the irregular forms of the trans-de-en list at
// `transList`, where it can be read (an empty path: none).
std::unique_ptr<BaseForms> LoadBaseForms(const std::string& transList);

}  // namespace wb

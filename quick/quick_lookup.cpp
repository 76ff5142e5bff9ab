/*
 * Asks the search of each word list for its best matches, merges them by tier and turns them into
 * rows with their notes, or offers nearby words instead. sources_ and notes_ run parallel, and
 * only_ is an index into both, so a change of lists rebuilds them together. make() gives each list
 * its search; indexing begins only when startIndexing() is called.
 */
#include "quick_lookup.h"

#include <QFile>
#include <QSet>

#include "cp1252.h"
#include "dictionary_io_error.h"
#include "list_suggestions.h"
#include "merged_matches.h"

namespace wb {

QuickLookup::QuickLookup(std::vector<QuickSource> sources) { setSources(std::move(sources)); }

void QuickLookup::setSources(std::vector<QuickSource> sources) {
    // The restriction is an index into the old lists, so it is carried over by name: if list 1,
    // "deu-fra", comes back as list 0, only_ becomes 0. The name must be copied before the lists
    // are cleared.
    const QString restricted = only_ ? sources_[*only_].name : QString();
    // The old searches go first: each may hold an index and base forms.
    sources_.clear();
    notes_.clear();
    sources_ = std::move(sources);
    notes_.resize(sources_.size());
    only_.reset();
    for (std::size_t list = 0; list < sources_.size(); ++list) {
        make(list);
        if (!restricted.isEmpty() && sources_[list].name == restricted) only_ = list;
    }
}

void QuickLookup::make(std::size_t source) {
    sources_[source].search = sources_[source].make();
    // The notes' path is derived from the search's path, so the search has to be made first.
    notes_[source] = ListNotes(NotesPathOf(sources_[source].search->path()));
}

void QuickLookup::drop() {
    for (std::size_t source = 0; source < sources_.size(); ++source) {
        // The old search goes before make() builds its successor, so the two of one list are never
        // held together. Names and order stay, which keeps only_ valid.
        sources_[source].search.reset();
        notes_[source] = ListNotes();
        make(source);
    }
    // A side file just mapped holds the pages its header was read from.
    releaseMemory();
}

void QuickLookup::startIndexing() {
    for (QuickSource& source : sources_) source.search->startIndexing();
}

void QuickLookup::prepare() {
    for (QuickSource& source : sources_) {
        // The try stands inside the loop so that one unreadable list does not keep the rest from
        // being prepared.
        try {
            source.search->prepare();
        } catch (const DictionaryIoError&) {
            // find() says why, at the next query.
        }
    }
}

void QuickLookup::restrictTo(std::optional<std::size_t> list) {
    only_ = list && *list < sources_.size() ? list : std::nullopt;
}

std::vector<QuickRow> QuickLookup::find(const QString& query, int limit) {
    problem_.clear();
    const QString simplified = query.simplified();
    const std::optional<Text> text = Utf8ToCp1252Exactly(simplified.toStdString());
    // A negative limit must stop here: cast to std::size_t below, it would become a huge count.
    if (simplified.isEmpty() || !text || limit <= 0) return {};
    // Each list's best `limit`, so that the merge can take them all from one list.
    std::vector<std::vector<ForgivingMatch>> perList(sources_.size());
    std::size_t all = 0;
    for (std::size_t list = 0; list < sources_.size(); ++list) {
        // A list passed over keeps its empty place in perList, so the positions there still match
        // sources_, as listed.list needs below.
        if (!answers(list)) continue;
        QuickSource& source = sources_[list];
        try {
            perList[list] = source.search->search(*text, static_cast<std::size_t>(limit));
            all += perList[list].size();
        } catch (const DictionaryIoError& error) {
            problem_ = QStringLiteral("%1: %2").arg(
                QFile::decodeName(source.search->path().c_str()),
                QString::fromStdString(Cp1252ToUtf8(DictionaryIoMessageWithCause(error.number()))));
        } catch (const std::bad_alloc&) {
            source.search->forget();
            problem_ = QStringLiteral("not enough memory");
        }
    }
    std::vector<QuickRow> rows;
    // A line a list holds twice is shown once; the same line of two lists is shown for each.
    std::vector<QSet<QPair<QString, QString>>> seen(sources_.size());
    // The merge is given the count of all matches, and the limit is applied to rows here, after
    // repeats are dropped. With a limit of 50 and two lists of 50 matches, 3 repeats are made up
    // for by later matches.
    for (const ListedMatch& listed : MergeByTier(perList, all)) {
        if (static_cast<int>(rows.size()) >= limit) break;
        const QuickSource& source = sources_[listed.list];
        QuickRow row = RowOf(listed.match, simplified, source.name);
        row.listLabel = source.label;
        // Repeats are told by the fields as shown, so lines that differ only in a control
        // character, which RowOf turns into a blank, count as one.
        if (seen[listed.list].contains({row.german, row.other})) continue;
        seen[listed.list].insert({row.german, row.other});
        // The notes are looked up by the fields as the list holds them, not by the shown text.
        if (const auto notes = notes_[listed.list].find(listed.match.left, listed.match.right)) {
            row.germanNotes = QString::fromStdString(notes->german);
            row.otherNotes = QString::fromStdString(notes->translation);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList QuickLookup::suggestions(const QString& query) const {
    const QString simplified = query.simplified();
    QStringList words;
    // kSuggestions applies to each list and each word asked, not to the total; a word already
    // offered by another list or for another part is not added twice.
    const auto offer = [&](const QString& asked) {
        const std::optional<Text> text = Utf8ToCp1252Exactly(asked.toStdString());
        if (!text || text->empty()) return;
        for (std::size_t list = 0; list < sources_.size(); ++list) {
            if (!answers(list)) continue;
            for (const Text& word :
                 SuggestionsFromList(sources_[list].search->path(), *text, kSuggestions))
                if (const QString shown = QString::fromStdString(Cp1252ToShownUtf8(word));
                    !words.contains(shown))
                    words.append(shown);
        }
    };
    offer(simplified);
    // The search forgives typing errors in a query of one word only: for several, each word's
    // nearest words are offered.
    if (!words.isEmpty() || !simplified.contains(QLatin1Char(' '))) return words;
    // simplified() left single blanks between the words, so no part is empty. Of a query of five
    // words, the first three are asked.
    const QStringList parts = simplified.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < parts.size() && i < kSuggestedWordsOfAQuery; ++i) offer(parts[i]);
    return words;
}

void QuickLookup::releaseMemory() {
    for (QuickSource& source : sources_) source.search->releaseMappedPages();
    for (const ListNotes& notes : notes_) notes.releasePages();
}

}  // namespace wb

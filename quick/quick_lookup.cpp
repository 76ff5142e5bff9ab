#include "quick_lookup.h"

#include <QFile>
#include <QSet>

#include "cp1252.h"
#include "dictionary_io_error.h"
#include "list_suggestions.h"

namespace wb {

QuickLookup::QuickLookup(std::vector<QuickSource> sources)
    : sources_(std::move(sources)), notes_(sources_.size()) {
    for (std::size_t source = 0; source < sources_.size(); ++source) make(source);
}

void QuickLookup::make(std::size_t source) {
    sources_[source].search = sources_[source].make();
    notes_[source] = ListNotes(NotesPathOf(sources_[source].search->path()));
}

void QuickLookup::drop() {
    for (std::size_t source = 0; source < sources_.size(); ++source) {
        sources_[source].search.reset();
        notes_[source] = ListNotes();
        make(source);
    }
}

void QuickLookup::startIndexing() {
    for (QuickSource& source : sources_) source.search->startIndexing();
}

void QuickLookup::prepare() {
    for (QuickSource& source : sources_) {
        try {
            source.search->prepare();
        } catch (const DictionaryIoError&) {
            // find() says why, at the next query.
        }
    }
}

std::vector<QuickRow> QuickLookup::find(const QString& query, int limit) {
    problem_.clear();
    const QString simplified = query.simplified();
    const std::optional<Text> text = Utf8ToCp1252Exactly(simplified.toStdString());
    if (simplified.isEmpty() || !text) return {};
    std::vector<QuickRow> rows;
    for (std::size_t index = 0; index < sources_.size(); ++index) {
        QuickSource& source = sources_[index];
        if (static_cast<int>(rows.size()) >= limit) break;
        try {
            // A line the list holds twice is shown once.
            QSet<QPair<QString, QString>> seen;
            for (const ForgivingMatch& match :
                 source.search->search(*text, static_cast<std::size_t>(limit) - rows.size())) {
                QuickRow row = RowOf(match, simplified, source.name);
                if (seen.contains({row.german, row.other})) continue;
                if (const auto notes = notes_[index].find(match.left, match.right)) {
                    row.germanNotes = QString::fromStdString(notes->german);
                    row.otherNotes = QString::fromStdString(notes->translation);
                }
                seen.insert({row.german, row.other});
                rows.push_back(std::move(row));
            }
        } catch (const DictionaryIoError& error) {
            problem_ = QStringLiteral("%1: %2").arg(
                QFile::decodeName(source.search->path().c_str()),
                QString::fromStdString(Cp1252ToUtf8(DictionaryIoMessageWithCause(error.number()))));
        } catch (const std::bad_alloc&) {
            source.search->forget();
            problem_ = QStringLiteral("not enough memory");
        }
    }
    return rows;
}

QStringList QuickLookup::suggestions(const QString& query) const {
    const QString simplified = query.simplified();
    QStringList words;
    const auto offer = [&](const QString& asked) {
        const std::optional<Text> text = Utf8ToCp1252Exactly(asked.toStdString());
        if (!text || text->empty()) return;
        for (const QuickSource& source : sources_)
            for (const Text& word : SuggestionsFromList(source.search->path(), *text, kSuggestions))
                if (const QString shown = QString::fromStdString(Cp1252ToShownUtf8(word));
                    !words.contains(shown))
                    words.append(shown);
    };
    offer(simplified);
    // The search forgives typing errors in a query of one word only: for several, each word's
    // nearest words are offered.
    if (!words.isEmpty() || !simplified.contains(QLatin1Char(' '))) return words;
    const QStringList parts = simplified.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < parts.size() && i < kSuggestedWordsOfAQuery; ++i) offer(parts[i]);
    return words;
}

void QuickLookup::releaseMemory() {
    for (QuickSource& source : sources_) source.search->releaseMappedPages();
    for (const ListNotes& notes : notes_) notes.releasePages();
}

}  // namespace wb

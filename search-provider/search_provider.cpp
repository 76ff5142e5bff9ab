#include "search_provider.h"

#include <QFile>
#include <QLocale>

#include "added_dictionaries.h"
#include "cp1252.h"
#include "dictionary_io_error.h"
#include "log.h"
#include "merged_matches.h"
#include "reply_limits.h"

namespace wb {

namespace {

// For display: control characters become blanks, the bytes Windows-1252 leaves undefined the
// replacement character as in the window, and a text too long to read in one row is cut short
// with "…".
QString DisplayText(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(kMaxShownChars))
        LogOnce(QStringLiteral("a field of the word list is longer than %1 characters; it is "
                               "shown shortened with \"…\"")
                    .arg(kMaxShownChars));
    // One byte is one character in Windows-1252.
    QString shown = QString::fromStdString(
        Cp1252ToShownUtf8(ShortenedBytes(text, static_cast<std::size_t>(kMaxShownChars))));
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return shown;
}

// The name the user's own list goes by among the added dictionaries: the languages of the
// default list, Debian's German–English one; no added dictionary can have it.
constexpr const char* kUserListName = "de-en";

ProviderResult ResultFor(QString id, std::string_view left, std::string_view right,
                         Side translation, ForgivingTier rank, QString languages) {
    const bool leftIsTranslation = translation == Side::Left;
    const std::string_view other = leftIsTranslation ? left : right;
    const std::string_view found = leftIsTranslation ? right : left;
    // A line with one empty field has nothing to translate to: it shows, and copies, the
    // field it has rather than nothing.
    if (other.empty())
        return ProviderResult{std::move(id), DisplayText(found), {}, rank, std::move(languages)};
    return ProviderResult{std::move(id), DisplayText(other), DisplayText(found), rank,
                          std::move(languages)};
}

}  // namespace

QString QueryFromTerms(const QStringList& terms) { return terms.join(QLatin1Char(' ')); }

SearchProvider::SearchProvider(const WordListSetup& setup, ForgivingSearch& search,
                               const ResultActivator& activator, QObject* parent)
    : QObject(parent), setup_(setup), search_(search), activator_(activator) {}

void SearchProvider::forget() {
    handedOut_.clear();
    // The index stays for the next session of the desktop's search; what of it the calls
    // read is given back.
    search_.releaseMappedPages();
    for (const AddedList& list : added_) list.search->releaseMappedPages();
}

void SearchProvider::addList(const std::string& name, ForgivingSearch& search) {
    added_.push_back({name, &search});
}

QList<ProviderResult> SearchProvider::search(const QString& query) {
    handedOut_.clear();
    const QString simplified = query.simplified();
    const std::optional<Text> text = Utf8ToCp1252Exactly(simplified.toStdString());
    // A character the list cannot hold is in none of its lines.
    if (simplified.isEmpty() || !text) return {};
    bool problem = false;
    const std::vector<std::vector<ForgivingMatch>> perList = answers(*text, problem);
    std::size_t all = 0;
    for (const auto& answer : perList) all += answer.size();
    QList<ProviderResult> results;
    for (const ListedMatch& listed : MergeByTier(perList, all)) {
        if (results.size() == kMaxResults) break;
        const ForgivingMatch& match = listed.match;
        const std::string& name = listed.list == 0 ? kUserListName : added_[listed.list - 1].name;
        QString id = ResultId(match.left, match.right, match.translation);
        if (listed.list > 0) id = QString::fromStdString(name) + QLatin1Char(':') + id;
        // The desktops key results by id. A list's search hands out a line listed twice once,
        // but lines that differ only past what an id carries of a field (kMaxIdFieldBytes), or
        // only by a "|" before an empty left field, share one: the first is handed out.
        if (handedOut_.contains(id)) continue;
        ProviderResult result = ResultFor(std::move(id), match.left, match.right, match.translation,
                                          match.tier, added_.empty() ? QString() : labelOf(name));
        handedOut_.insert(result.id, result);
        results.append(std::move(result));
    }
    if (!problem) lastProblem_.clear();
    return results;
}

std::vector<std::vector<ForgivingMatch>> SearchProvider::answers(const Text& query, bool& problem) {
    std::vector<std::vector<ForgivingMatch>> perList;
    const auto readError = [&](const std::string& path, const DictionaryIoError& error) {
        problem = true;
        report(QStringLiteral("cannot read the word list %1: %2")
                   .arg(QFile::decodeName(path.c_str()),
                        QString::fromStdString(
                            Cp1252ToUtf8(DictionaryIoMessageWithCause(error.number())))));
    };
    const auto outOfMemory = [&](ForgivingSearch& search) {
        problem = true;
        search.forget();
        report(QStringLiteral("not enough memory for the matches of this query"));
    };
    bool imports = false;
    if (const QString why = setup_.ensureList(&imports); !why.isEmpty()) {
        problem = true;
        report(why);
        search_.forget();
        perList.emplace_back();
    } else {
        try {
            // The call waits for the import anyway: the new list's index is built within it
            // too, so that this and the next calls answer from it; it is saved meanwhile.
            if (imports) search_.prepareForQueries();
            perList.push_back(search_.search(query, kMaxResults));
        } catch (const DictionaryIoError& error) {
            readError(search_.path(), error);
            perList.emplace_back();
        } catch (const std::bad_alloc&) {
            outOfMemory(search_);
            perList.emplace_back();
        }
    }
    // An added list that cannot be read leaves the others' answers as they are.
    for (const AddedList& list : added_) {
        try {
            perList.push_back(list.search->search(query, kMaxResults));
        } catch (const DictionaryIoError& error) {
            readError(list.search->path(), error);
            perList.emplace_back();
        } catch (const std::bad_alloc&) {
            outOfMemory(*list.search);
            perList.emplace_back();
        }
    }
    return perList;
}

QString SearchProvider::labelOf(const std::string& name) const {
    // In the desktop's language, as the KRunner action's text.
    const LanguagePair languages = LanguagesOf(name);
    return QString::fromStdString(QLocale().language() == QLocale::German ? languages.otherGerman
                                                                          : languages.otherEnglish);
}

void SearchProvider::report(const QString& problem) {
    // Once per problem, not once per key typed.
    if (problem == lastProblem_) return;
    lastProblem_ = problem;
    LogLine(problem);
}

std::optional<ProviderResult> SearchProvider::describe(const QString& id) const {
    if (const auto kept = handedOut_.constFind(id); kept != handedOut_.cend()) return *kept;
    // An added dictionary's id begins with its name and ":"; the user's list's with "L" or "R".
    std::string name = kUserListName;
    QString own = id;
    if (const qsizetype colon = id.indexOf(QLatin1Char(':'));
        colon > 0 && id[0] >= QLatin1Char('a') && id[0] <= QLatin1Char('z')) {
        name = id.left(colon).toStdString();
        if (!IsDictionaryName(name)) return std::nullopt;
        own = id.mid(colon + 1);
    }
    const std::optional<ResultEntry> entry = ParseResultId(own);
    if (!entry) return std::nullopt;
    // The rank is not carried in the id and not needed to show a result.
    return ResultFor(id, entry->left, entry->right, entry->translation, ForgivingTier::Anywhere,
                     !added_.empty() || name != kUserListName ? labelOf(name) : QString());
}

void SearchProvider::activate(const QString& id) {
    if (const auto result = describe(id)) activator_.activate(result->translation);
    else activator_.startWindow();
}

void SearchProvider::copy(const QString& id) {
    if (const auto result = describe(id); result && activator_.copy(result->translation)) return;
    activator_.startWindow();
}

void SearchProvider::startWindow() { activator_.startWindow(); }

}  // namespace wb

#include "search_provider.h"

#include <QFile>
#include <QSet>

#include "cp1252.h"
#include "dictionary_io_error.h"
#include "log.h"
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

ProviderResult ResultFor(std::string_view left, std::string_view right,
                         TranslationField translation, ForgivingTier rank) {
    const bool leftIsTranslation = translation == TranslationField::Left;
    const std::string_view other = leftIsTranslation ? left : right;
    const std::string_view found = leftIsTranslation ? right : left;
    // A line with one empty field has nothing to translate to: it shows, and copies, the
    // field it has rather than nothing.
    if (other.empty())
        return ProviderResult{ResultId(left, right, translation), DisplayText(found), {}, rank};
    return ProviderResult{ResultId(left, right, translation), DisplayText(other),
                          DisplayText(found), rank};
}

}  // namespace

QString QueryFromTerms(const QStringList& terms) {
    return terms.join(QLatin1Char(' ')).simplified();
}

SearchProvider::SearchProvider(const WordListSetup& setup, ForgivingSearch& search,
                               const ResultActivator& activator, QObject* parent)
    : QObject(parent), setup_(setup), search_(search), activator_(activator) {}

QList<ProviderResult> SearchProvider::search(const QString& query) { return answer(query); }

QList<ProviderResult> SearchProvider::refine(const QString& query) { return answer(query); }

void SearchProvider::forget() {
    // The index stays for the next session of the desktop's search; what of it the calls
    // read is given back.
    search_.releaseMappedPages();
}

QList<ProviderResult> SearchProvider::answer(const QString& query) {
    const QString simplified = query.simplified();
    const std::optional<Text> text = Utf8ToCp1252Exactly(simplified.toStdString());
    // A character the list cannot hold is in none of its lines.
    if (simplified.isEmpty() || !text) return {};
    const bool imports = !setup_.listIsThere();
    if (const QString problem = setup_.ensureList(); !problem.isEmpty()) {
        report(problem);
        search_.forget();
        return {};
    }
    QList<ProviderResult> results;
    try {
        // The call waits for the import anyway: the new list's index is built within it too,
        // so that this and the next calls answer from it.
        if (imports) search_.prepare();
        // The desktops key results by id: a line listed twice is handed out once.
        QSet<QString> ids;
        for (const ForgivingMatch& match : search_.search(*text, kMaxResults)) {
            if (results.size() == kMaxResults) break;
            ProviderResult result = ResultFor(
                match.left, match.right,
                match.translation == Side::Left ? TranslationField::Left : TranslationField::Right,
                match.tier);
            if (ids.contains(result.id)) continue;
            ids.insert(result.id);
            results.append(std::move(result));
        }
    } catch (const DictionaryIoError& error) {
        report(QStringLiteral("cannot read the word list %1: %2")
                   .arg(QFile::decodeName(search_.path().c_str()),
                        QString::fromStdString(
                            Cp1252ToUtf8(DictionaryIoMessageWithCause(error.number())))));
        return {};
    } catch (const std::bad_alloc&) {
        search_.forget();
        report(QStringLiteral("not enough memory for the matches of this query"));
        return {};
    }
    lastProblem_.clear();
    return results;
}

void SearchProvider::report(const QString& problem) {
    // Once per problem, not once per key typed.
    if (problem == lastProblem_) return;
    lastProblem_ = problem;
    LogLine(problem);
}

std::optional<ProviderResult> SearchProvider::describe(const QString& id) {
    const std::optional<ResultEntry> entry = ParseResultId(id);
    if (!entry) return std::nullopt;
    // The rank is not carried in the id and not needed to show a result.
    return ResultFor(entry->left, entry->right, entry->translation, ForgivingTier::Anywhere);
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

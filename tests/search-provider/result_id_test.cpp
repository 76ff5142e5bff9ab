#include "result_id.h"

#include <gtest/gtest.h>

#include <string>

#include "krunner_adaptor.h"
#include "reply_limits.h"

namespace wb {
namespace {

struct IdCase {
    const char* name;
    std::string left;
    std::string right;
    Side translation;
};

void PrintTo(const IdCase& c, std::ostream* out) { *out << c.name; }

class ResultIdRoundTrip : public ::testing::TestWithParam<IdCase> {};

TEST_P(ResultIdRoundTrip, GivesBackTheEntry) {
    const IdCase& c = GetParam();
    const QString id = ResultId(c.left, c.right, c.translation);
    // What a D-Bus string may hold: UTF-8 without NUL or other control characters.
    for (const QChar ch : id) EXPECT_NE(ch.category(), QChar::Other_Control) << int(ch.unicode());
    const std::optional<ResultEntry> entry = ParseResultId(id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->left, c.left);
    EXPECT_EQ(entry->right, c.right);
    EXPECT_EQ(entry->translation, c.translation);
}

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultIdRoundTrip,
    ::testing::Values(IdCase{"Plain", "Haus", "house", Side::Right},
                      IdCase{"LeftTranslation", "Haus", "house", Side::Left},
                      IdCase{"Umlauts", "\xC4pfel", "apples (\x80 1)", Side::Right},
                      IdCase{"EmptyFields", "", "", Side::Left},
                      IdCase{"BarsInTheRightField", "a", "b|c|", Side::Right},
                      IdCase{"BarsInTheLeftField", "|a|", "b", Side::Left},
                      IdCase{"PercentAndControls", std::string("50%\0\x1F", 5), "%41\x7F\n",
                             Side::Right},
                      IdCase{"EveryByte", AllBytes(), AllBytes() + "|", Side::Left}),
    [](const auto& info) { return std::string(info.param.name); });

std::string Repeated(std::string_view text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// ParseResultId takes exactly the ids ResultId makes: each one it takes is made again from
// what it gives, and it refuses every other string.
TEST(ParseResultId, TakesExactlyTheIdsResultIdMakes) {
    const std::string longestField(kMaxIdFieldBytes, 'a');
    const std::string longestEscaped = Repeated("%01", kMaxIdFieldBytes);
    const struct {
        std::string id;  // UTF-8
        bool taken;
    } cases[] = {
        {"RHaus|house", true},
        {"L|", true},
        {"Ra|b|c|", true},
        {"R%7C|x", true},  // a "|" of the left field
        {"R50%25%00%1F|%2541%7F%0A", true},
        {"R\xC3\x84pfel|apples \xC2\xA0", true},  // Äpfel, a no-break space
        {"R" + longestField + "|x", true},
        {"L" + longestEscaped + "|" + longestEscaped, true},  // the longest id made
        {"", false},
        {"X|y", false},
        {"R", false},
        {"Rnobar", false},
        {"R%4|x", false},
        {"R%zz|x", false},
        {"R%41%|x", false},
        {"Ra|%1", false},
        {"R%41|x", false},                    // a byte that needs no escape, escaped
        {"R%C4pfel|x", false},                // the same for Ä
        {"Rx|%7C", false},                    // the right field's "|" stands as it is
        {"R%1f|x", false},                    // lower-case digits
        {"RHaus|a\tb", false},                // a raw control character
        {"RHaus|\xC5\x81", false},            // Ł, outside Windows-1252
        {"RHaus|\xE2\x82\xAC", false},        // €, Windows-1252's 0x80, which is escaped
        {"R" + longestField + "a|x", false},  // longer than a field is carried
        {"Rx|" + longestField + "a", false},
        {"R" + longestEscaped + "%01|x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromStdString(c.id);
        const std::optional<ResultEntry> entry = ParseResultId(id);
        EXPECT_EQ(entry.has_value(), c.taken);
        if (entry) {
            EXPECT_EQ(ResultId(entry->left, entry->right, entry->translation), id);
        }
    }
}

// A line of any length gives an id a D-Bus reply can carry: each field shortened, ending in
// "…", even when every byte of it has to be escaped.
TEST(ResultId, ShortensLongFieldsAndStaysBounded) {
    const std::string control(1 << 20, '\x01');
    const std::string plain(1 << 20, 'a');
    const QString id = ResultId(control, plain, Side::Right);
    EXPECT_LE(id.size(), kMaxIdChars);
    const std::optional<ResultEntry> entry = ParseResultId(id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->left, std::string(kMaxIdFieldBytes - 1, '\x01') + "\x85");
    EXPECT_EQ(entry->right, std::string(kMaxIdFieldBytes - 1, 'a') + "\x85");
    // Exactly as long as a field may be: carried whole.
    const std::string longest(kMaxIdFieldBytes, 'a');
    EXPECT_EQ(ParseResultId(ResultId(longest, "x", Side::Left))->left, longest);
}

TEST(ParseResultId, RefusesAnIdLongerThanAnyResultHas) {
    const std::string everyByteEscaped(kMaxIdFieldBytes, '\x01');
    const QString longest = ResultId(everyByteEscaped, everyByteEscaped, Side::Right);
    EXPECT_LE(longest.size(), kMaxIdChars);
    EXPECT_TRUE(ParseResultId(longest));
    EXPECT_FALSE(ParseResultId(QStringLiteral("L") + QString(kMaxIdChars - 2, QLatin1Char('a')) +
                               QStringLiteral("|x")));
}

TEST(Relevance, StaysInsideItsRankAndFalls) {
    double previous = 2;
    for (const ForgivingTier rank :
         {ForgivingTier::EqualField, ForgivingTier::EqualBaseForm, ForgivingTier::EqualWord,
          ForgivingTier::FieldStart, ForgivingTier::WordStart, ForgivingTier::NearWord,
          ForgivingTier::Anywhere}) {
        for (int position = 0; position < 20; ++position) {
            const double relevance = Relevance(rank, position);
            EXPECT_GT(relevance, 0.0);
            // Below the 1 of an application whose name is the query.
            EXPECT_LT(relevance, 0.95);
            EXPECT_LT(relevance, previous);
            previous = relevance;
        }
    }
}

}  // namespace
}  // namespace wb

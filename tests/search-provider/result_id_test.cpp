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
    for (int b = 0; b < 256; ++b)
        if (b != '|') bytes += static_cast<char>(b);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultIdRoundTrip,
    ::testing::Values(IdCase{"Plain", "Haus", "house", Side::Right},
                      IdCase{"LeftTranslation", "Haus", "house", Side::Left},
                      IdCase{"Umlauts", "\xC4pfel", "apples (\x80 1)", Side::Right},
                      IdCase{"EmptyFields", "", "", Side::Left},
                      IdCase{"BarsInTheRightField", "a", "b|c|", Side::Right},
                      IdCase{"PercentAndControls", std::string("50%\0\x1F", 5), "%41\x7F\n",
                             Side::Right},
                      IdCase{"EveryByte", AllBytes(), AllBytes() + "|", Side::Left}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseResultId, RefusesWhatNoResultIdMakes) {
    for (const char* id : {"", "X|y", "R", "Rnobar", "R%4|x", "R%zz|x", "R%41%|x", "Ra|%1"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(ParseResultId(QString::fromUtf8(id)));
    }
    // A character outside Windows-1252, and a raw control character.
    EXPECT_FALSE(ParseResultId(QString::fromUtf8("RHaus|\u0141")));
    EXPECT_FALSE(ParseResultId(QStringLiteral("RHaus|a\tb")));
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
    const QString longest =
        QStringLiteral("L") + QString(kMaxIdChars - 3, QLatin1Char('a')) + QStringLiteral("|x");
    EXPECT_TRUE(ParseResultId(longest));
    EXPECT_FALSE(ParseResultId(longest + QLatin1Char('y')));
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

/*
 * Checks that placeholder objects are taken off when a lone verb is left, in front of it in German
 * and behind it in English, and that other phrases come back unchanged.
 */
#include "placeholder_objects.h"

#include <gtest/gtest.h>

namespace wb {
namespace {

TEST(PlaceholderObjects, AVerbWithOnlyItsPlaceholderObjectsBecomesTheBareVerb) {
    // One word has to remain after the placeholders: "jdn./etw. lieben" gives "lieben", while
    // "etw. kaufen lassen" would leave two words and "etw. jdm." none, so both stay whole.
    const struct {
        std::string synonym;
        std::string german;  // WithoutGermanPlaceholders
    } germanCases[] = {
        {"etw. kaufen", "kaufen"},
        {"jdn. sehen", "sehen"},
        {"jdm. etw. geben", "geben"},
        {"jdn./etw. lieben", "lieben"},
        // a placeholder that carries meaning stays
        {"auf etw. achten", "auf etw. achten"},
        {"etw. kaufen lassen", "etw. kaufen lassen"},
        {"jdm. etw. etw. geben", "jdm. etw. etw. geben"},
        {"etw.", "etw."},
        {"etw. jdm.", "etw. jdm."},
        {"etwas kaufen", "etwas kaufen"},
        {"kaufen", "kaufen"},
        {"", ""},
    };
    for (const auto& c : germanCases)
        EXPECT_EQ(WithoutGermanPlaceholders(c.synonym), c.german) << c.synonym;

    // The English verb also needs its "to": "buy sth." stays, and so does "to sth.", which has no
    // verb. A third placeholder in a row keeps the phrase whole in both languages.
    const struct {
        std::string synonym;
        std::string english;  // WithoutEnglishPlaceholders
    } englishCases[] = {
        {"to buy sth.", "to buy"},
        {"to see sb.", "to see"},
        {"to give sb. sth.", "to give"},
        {"to love sb./sth.", "to love"},
        {"to pay attention to sth.", "to pay attention to sth."},
        {"to take sth. away", "to take sth. away"},
        {"to give sb. sth. sth.", "to give sb. sth. sth."},
        {"to sth.", "to sth."},
        {"to buy", "to buy"},
        {"buy sth.", "buy sth."},
        {"to", "to"},
        {"", ""},
    };
    for (const auto& c : englishCases)
        EXPECT_EQ(WithoutEnglishPlaceholders(c.synonym), c.english) << c.synonym;
}

}  // namespace
}  // namespace wb

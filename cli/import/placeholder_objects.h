#pragma once

#include <string>
#include <string_view>

namespace wb {

// trans-de-en writes a verb with the objects it takes as placeholders: "etw. kaufen",
// "jdm. etw. geben", "to buy sth.", "to give sb. sth.". A person looks up "kaufen" or
// "to buy", so a synonym that is only a verb and its placeholder objects is made the bare
// verb. Anything more (a preposition, a second word, a placeholder in the middle: "auf etw.
// achten", "to pay attention to sth.") is left as it is, since the placeholder then carries
// meaning.

// The German placeholders "etw.", "jdn.", "jdm.", "jds.", "jdn./etw." and "etw./jdn." (one or
// two of them) standing before a single word are taken off: "jdm. etw. geben" -> "geben". Any other
// text is returned unchanged.
std::string WithoutGermanPlaceholders(std::string_view synonym);

// "to" and one word followed only by "sth.", "sb." and "sb./sth." (either order, one or two of
// them) loses the placeholders: "to give sb. sth." -> "to give". Any other text is returned
// unchanged.
std::string WithoutEnglishPlaceholders(std::string_view synonym);

}  // namespace wb

#pragma once

#include <optional>
#include <string_view>

#include <QString>

#include "side.h"
#include "text.h"

namespace wb {

// What a result stands for, carried whole in its id, so that a desktop that asks about a
// result later (after another query, or after this program was restarted) still gets it.
struct ResultEntry {
    Text left;
    Text right;
    Side translation = Side::Right;

    const Text& translationText() const { return translation == Side::Left ? left : right; }
};

// A D-Bus string holds no NUL and must be UTF-8: control bytes and "%" are written as %XX,
// every other byte as its Windows-1252 character. A field longer than kMaxIdFieldBytes is
// carried shortened, ending in "…", so that a line of any length gives an id of bounded size.
QString ResultId(std::string_view left, std::string_view right, Side translation);
// Nothing for a string that no ResultId made, or one longer than kMaxIdChars.
std::optional<ResultEntry> ParseResultId(const QString& id);

}  // namespace wb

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

    bool operator==(const ResultEntry&) const = default;
};

// "L" or "R" for the field that is the translation, the left field, "|", the right field. A
// D-Bus string holds no NUL and must be UTF-8: control bytes and "%" (and in the left field
// "|") are written as %XX with upper-case digits, every other byte as its Windows-1252
// character. A field longer than kMaxIdFieldBytes is carried shortened, ending in "…", so that
// a line of any length gives an id of bounded size.
QString ResultId(std::string_view left, std::string_view right, Side translation);
// The entry of an id that ResultId makes, and nothing for every other string: ResultId of the
// entry gives the id back, and ParseResultId(ResultId(entry)) is the entry whenever its fields
// fit into an id. An id longer than kMaxIdChars is refused unread.
std::optional<ResultEntry> ParseResultId(const QString& id);

}  // namespace wb

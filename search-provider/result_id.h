#pragma once

#include <optional>

#include <QString>

#include "ranked_search.h"

namespace wb {

// What a result stands for, carried whole in its id, so that a desktop that asks about a
// result later (after another query, or after this program was restarted) still gets it.
struct ResultEntry {
    Text left;
    Text right;
    TranslationField translation = TranslationField::Right;

    const Text& translationText() const {
        return translation == TranslationField::Left ? left : right;
    }
};

// A D-Bus string holds no NUL and must be UTF-8: control bytes and "%" are written as %XX,
// every other byte as its Windows-1252 character.
QString ResultId(const Text& left, const Text& right, TranslationField translation);
// Nothing for a string that no ResultId made.
std::optional<ResultEntry> ParseResultId(const QString& id);

}  // namespace wb

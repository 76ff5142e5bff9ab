#pragma once

namespace wb {

// One of the two fields of a word-list line: left of its first "|", or right of it. Which
// field a key of the index lies in, which one a query was found in, and which one holds the
// translation are each a Side.
enum class Side { Left, Right };

}  // namespace wb

#include "result_id.h"

#include "cp1252.h"
#include "log.h"
#include "reply_limits.h"

namespace wb {

namespace {

constexpr char kLeftIsTranslation = 'L';
constexpr char kRightIsTranslation = 'R';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The two fields of an id: the left one ends at the first "|", so it carries its own "|" as
// %7C; the right one runs to the id's end and carries "|" as it stands.
enum class IdField { Left, Right };

bool NeedsEscape(unsigned char byte, IdField field) {
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0) || byte == '%' ||
           (field == IdField::Left && byte == '|');
}

void AppendEscaped(std::string_view text, IdField field, Text& out) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte, field)) {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The field as AppendEscaped wrote it; nothing for text it never writes: a byte that needs
// escaping standing as it is, one that needs none escaped, lower-case or missing hex digits,
// or more bytes than an id carries.
std::optional<Text> Unescaped(std::string_view text, IdField field) {
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            if (NeedsEscape(byte, field)) return std::nullopt;
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto escaped = static_cast<unsigned char>(high * 16 + low);
        if (!NeedsEscape(escaped, field)) return std::nullopt;
        out += static_cast<char>(escaped);
        i += 2;
    }
    if (out.size() > kMaxIdFieldBytes) return std::nullopt;
    return out;
}

}  // namespace

QString ResultId(std::string_view left, std::string_view right, Side translation) {
    Text id(1, translation == Side::Left ? kLeftIsTranslation : kRightIsTranslation);
    AppendEscaped(ShortenedBytes(left, kMaxIdFieldBytes), IdField::Left, id);
    id += '|';
    AppendEscaped(ShortenedBytes(right, kMaxIdFieldBytes), IdField::Right, id);
    return QString::fromStdString(Cp1252ToUtf8(id));
}

std::optional<ResultEntry> ParseResultId(const QString& id) {
    if (id.size() > kMaxIdChars) {
        LogOnce(
            QStringLiteral("refused a result id of more than %1 characters, which no result has")
                .arg(kMaxIdChars));
        return std::nullopt;
    }
    const std::optional<Text> exact = Utf8ToCp1252Exactly(id.toStdString());
    if (!exact || exact->empty()) return std::nullopt;
    const Text& bytes = *exact;
    ResultEntry entry;
    if (bytes[0] == kLeftIsTranslation) entry.translation = Side::Left;
    else if (bytes[0] == kRightIsTranslation) entry.translation = Side::Right;
    else return std::nullopt;
    const std::string_view rest = std::string_view(bytes).substr(1);
    // The left field carries its own "|" escaped, so the first one ends it.
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::optional<Text> left = Unescaped(rest.substr(0, bar), IdField::Left);
    std::optional<Text> right = Unescaped(rest.substr(bar + 1), IdField::Right);
    if (!left || !right) return std::nullopt;
    entry.left = std::move(*left);
    entry.right = std::move(*right);
    return entry;
}

}  // namespace wb

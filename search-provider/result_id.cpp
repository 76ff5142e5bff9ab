#include "result_id.h"

#include "cp1252.h"
#include "log.h"
#include "reply_limits.h"

namespace wb {

namespace {

constexpr char kLeftIsTranslation = 'L';
constexpr char kRightIsTranslation = 'R';
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0) || byte == '%';
}

void AppendEscaped(std::string_view text, Text& out) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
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

std::optional<Text> Unescaped(std::string_view text) {
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != '%') {
            if (NeedsEscape(byte)) return std::nullopt;
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

QString ResultId(std::string_view left, std::string_view right, Side translation) {
    Text id(1, translation == Side::Left ? kLeftIsTranslation : kRightIsTranslation);
    AppendEscaped(ShortenedBytes(left, kMaxIdFieldBytes), id);
    id += '|';
    AppendEscaped(ShortenedBytes(right, kMaxIdFieldBytes), id);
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
    // The left field holds no "|", so the first one is the separator.
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::optional<Text> left = Unescaped(rest.substr(0, bar));
    std::optional<Text> right = Unescaped(rest.substr(bar + 1));
    if (!left || !right) return std::nullopt;
    entry.left = std::move(*left);
    entry.right = std::move(*right);
    return entry;
}

}  // namespace wb

/*
 * Converts a result line run by run, putting pictures between the runs; the single-byte lookup is
 * filled through the same function, so the two cannot disagree.
 */
#include "shown_line.h"

#include <QString>
#include <array>

#include "cp1252.h"

namespace wb {

namespace {

bool IsPictured(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

}  // namespace

void AppendAsShown(std::string_view line, std::string& utf8) {
    std::size_t plainFrom = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (!IsPictured(byte)) continue;
        utf8 += Cp1252ToShownUtf8(line.substr(plainFrom, at - plainFrom));
        // The pictures U+2400 to U+2421 are E2 90 80 to E2 90 A1 in UTF-8.
        utf8 += "\xE2\x90";
        // LF, 0x0A, ends in 0x8A and so gives U+240A; 0x80 + 0x7F would overshoot, hence DEL's own
        // value.
        utf8 += static_cast<char>(byte == 0x7F ? 0xA1 : 0x80 + byte);
        plainFrom = at + 1;
    }
    // The whole line if nothing was pictured, empty if its last byte was.
    utf8 += Cp1252ToShownUtf8(line.substr(plainFrom));
}

QChar ShownCharacter(unsigned char byte) {
    static const std::array<QChar, 256> kShown = [] {
        std::array<QChar, 256> shown{};
        for (int b = 0; b < 256; ++b) {
            std::string utf8;
            AppendAsShown(std::string(1, static_cast<char>(b)), utf8);
            // One UTF-16 unit suffices: no Windows-1252 character lies above U+FFFF.
            shown[static_cast<std::size_t>(b)] = QString::fromStdString(utf8).at(0);
        }
        return shown;
    }();
    return kShown[byte];
}

}  // namespace wb

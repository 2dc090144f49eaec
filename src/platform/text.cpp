/*
 * Builds strings from printf formats, compares text without regard to case and classifies bytes of
 * UTF-8 text. The two scanners look at one position and return how many bytes they matched there,
 * 0 for no match, so a caller can step through a string with them.
 */
#include "platform/text.h"

#include <strings.h>
#include <cstdio>

std::string vformat_text(const char* fmt, va_list args) {
    va_list again;
    // Measuring uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    int size = std::vsnprintf(nullptr, 0, fmt, args);
    std::string text;
    // An empty result and a formatting error both give an empty string.
    if (size > 0) {
        text.resize(size_t(size));
        std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    }
    va_end(again);
    return text;
}

std::string format_text(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = vformat_text(fmt, args);
    va_end(args);
    return text;
}

bool same_text_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

size_t utf8_length(const std::string& text, size_t at) {
    // Reading 0 past the end makes a cut-off sequence fail: E2 82 AC gives 3, E2 82 alone gives 0.
    auto byte = [&](size_t i) -> unsigned {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    auto follows = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const unsigned lead = byte(at);
    const unsigned second = byte(at + 1);
    // The range of the second byte closes out overlong forms, surrogates and values past
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return follows(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool second_ok = lead == 0xE0   ? second >= 0xA0 && second <= 0xBF
                               : lead == 0xED ? second >= 0x80 && second <= 0x9F
                                              : follows(at + 1);
        return second_ok && follows(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const bool second_ok = lead == 0xF0   ? second >= 0x90 && second <= 0xBF
                               : lead == 0xF4 ? second >= 0x80 && second <= 0x8F
                                              : follows(at + 1);
        return second_ok && follows(at + 2) && follows(at + 3) ? 4 : 0;
    }
    // ASCII ends here too, so 0 does not by itself mean malformed text.
    return 0;
}

size_t control_at(const std::string& text, size_t at, unsigned& code) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // Position at must start a character: inside C3 89 the byte 89 would count as a control.
    if (is_control(c) || (c >= 0x80 && c <= 0x9F)) {
        code = c;
        return 1;
    }
    // U+0080-U+009F are 0xC2 0x80 to 0xC2 0x9F.
    if (c == 0xC2 && at + 1 < text.size()) {
        const unsigned char next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            // The second byte already equals the code point: C2 85 is U+0085.
            code = next;
            return 2;
        }
    }
    return 0;
}

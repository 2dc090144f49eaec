// Text helpers: printf-style formatting into a std::string of any length, comparison of ASCII
// text without regard to case, and control characters written visibly.
#pragma once
#include <cstdarg>
#include <string>

std::string vformat_text(const char* fmt, va_list args);
std::string format_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// True when a and b are the same text apart from the case of ASCII letters.
bool same_text_ignoring_case(const std::string& a, const std::string& b);
// True for the control characters a terminal could obey (all below 0x20 and DEL).
inline bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }
// A control character as it is written where it must not act: "^[" for ESC, "^?" for DEL, and
// for the 8-bit controls 0x80-0x9F the same behind "M-": "M-^[" for the 8-bit CSI 0x9B.
inline std::string visible_control(unsigned c) {
    if (c >= 0x80 && c <= 0x9F) return "M-^" + std::string(1, char(c - 0x80 + 0x40));
    return std::string{'^', c == 0x7F ? '?' : char(c + 0x40)};
}
// The length of the UTF-8 character at text[at] (2 to 4 bytes), or 0 when the bytes there are
// no such character (an ASCII byte, a stray or overlong byte, a sequence cut short).
size_t utf8_length(const std::string& text, size_t at);
// The control character at text[at], if any: its length, and its code in code (0x00-0x1F, 0x7F
// or 0x80-0x9F). An 8-bit control is a byte 0x80-0x9F that is no part of a UTF-8 character,
// or the UTF-8 form of U+0080-U+009F, which a UTF-8 terminal obeys the same; a UTF-8
// character's other bytes (as in "\xC2\xBB") are text. 0 for text.
size_t control_at(const std::string& text, size_t at, unsigned& code);

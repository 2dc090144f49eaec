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
// A control character as it is written where it must not act: "^[" for ESC, "^?" for DEL.
inline std::string visible_control(unsigned char c) {
    return std::string{'^', c == 0x7F ? '?' : char(c + 0x40)};
}

// Text helpers: printf-style formatting into a std::string of any length, and comparison of
// ASCII text without regard to case.
#pragma once
#include <cstdarg>
#include <string>

std::string vformat_text(const char* fmt, va_list args);
std::string format_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// True when a and b are the same text apart from the case of ASCII letters.
bool same_text_ignoring_case(const std::string& a, const std::string& b);

/*
 * Formatting measures the text first and then writes it into a string of exactly that length; the
 * variadic form just wraps the va_list one.
 */
#include "platform/text.h"

#include <strings.h>
#include <cstdio>

std::string vformat_text(const char* fmt, va_list args) {
    va_list again;
    // The measuring call uses up args, so the writing call needs its own copy.
    va_copy(again, args);
    int size = std::vsnprintf(nullptr, 0, fmt, args);
    std::string text;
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

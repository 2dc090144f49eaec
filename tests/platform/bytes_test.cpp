// The search for the first of three bytes: wherever the byte stands against the 16- and
// 64-byte steps, whichever of the three it is, and bytes that only look like them.
#include <gtest/gtest.h>

#include <string>

#include "platform/bytes.h"

namespace {

TEST(FindFirstOf3, FindsTheFirstOfTheBytesWhereverItStands) {
    struct Case {
        const char* what;
        size_t length;
        size_t at;  // where the byte is put; length for none
        char byte;
    };
    const Case cases[] = {
        {"empty", 0, 0, 0},
        {"none in a long text", 1000, 1000, 0},
        {"the first byte", 200, 0, '\r'},
        {"the last of a 16-byte step", 200, 15, '\x1b'},
        {"the first of the second step", 200, 16, '\x1a'},
        {"the last of a 64-byte step", 200, 63, '\r'},
        {"the first after a 64-byte step", 200, 64, '\x1b'},
        {"in the last step of 16", 90, 80, '\x1a'},
        {"in the bytes after the last step", 90, 89, '\r'},
        {"in a short text", 5, 3, '\x1b'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bytes around the three that are none of them: their neighbours, and high bytes.
        std::string text;
        for (size_t i = 0; i < c.length; ++i) text += "\x0c\x0e\x19\x1c\x8d\x9a\x9b\xff"[i % 8];
        if (c.at < c.length) text[c.at] = c.byte;
        // A second mark after the first one does not move the answer.
        if (c.at + 7 < c.length) text[c.at + 7] = '\r';
        const char* begin = text.data();
        const char* found = find_first_of3(begin, begin + text.size(), '\r', '\x1b', '\x1a');
        EXPECT_EQ(size_t(found - begin), c.at);
    }
}

TEST(FindFirstOf3, LooksOnlyWithinTheRange) {
    const std::string text = std::string(100, 'x') + "\r";
    const char* begin = text.data();
    EXPECT_EQ(find_first_of3(begin, begin + 100, '\r', '\x1b', '\x1a'), begin + 100);
    EXPECT_EQ(find_first_of3(begin + 37, begin + 101, '\r', '\x1b', '\x1a'), begin + 100);
}

}  // namespace

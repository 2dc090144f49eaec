// The look over a whole capture before it is read: the layout of its screens and the sector
// count of its status screen, wherever they stand in the file.
#include <string>

#include "capture/capture_fixture.h"
#include "capture/outlook.h"
#include "platform/files.h"

namespace {

using Outlook = CaptureTest;

// Each case writes one capture to disk and compares the two answers capture_outlook gives for it:
// whether the layout is today's, and how many sectors the game has. The answers are independent,
// so a capture may give either one without the other. For both the earliest sign wins: the first
// prompt or colour code settles the layout, and the first maximum line with a readable count
// settles the sectors. Without a sign the answers are false and 0.
const std::string OLD_PROMPT = "Computer command (?=Help) ? :\n";
const std::string TODAYS_PROMPT = "Computer command [TL=00:00:00]:[1] (?=Help)? ^\n";
const std::string MAXIMUM = "  Maximum players 100, sectors 5,000, ports 400, planets 150.\n";

// Lines of filler up to at least the given size, ending with a line end.
std::string filler(size_t size) {
    // Whole lines of 22 bytes are added, so the text can pass the asked size by up to 21 bytes.
    std::string text;
    while (text.size() < size) text += "Warping to Sector 311\n";
    return text;
}

TEST_F(Outlook, LayoutAndSectorCountOfTheWholeCapture) {
    struct Case {
        const char* what;
        std::string text;
        bool todays;
        uint32_t sectors;
    };
    // A prompt quoted inside a chat line is ignored, while one that follows a lone carriage return
    // counts. A count too large for 32 bits becomes UINT32_MAX instead of wrapping. In the case
    // over a block's end, the filler stops at 47,662 lines or 1,048,564 bytes, so the maximum line
    // starts 12 bytes before the megabyte and is cut within "players".
    const Case cases[] = {
        {"nothing", "", false, 0},
        {"the old prompt", "hello\n" + OLD_PROMPT + ": \n", false, 0},
        {"today's prompt after the status screen and the scan",
         "Game Configuration and Status\n" + MAXIMUM + "Deployed  Fighter  Scan\n" + TODAYS_PROMPT,
         true, 5000},
        {"a colour code", "\x1b[1;33mCommand [TL=00:00:00]:[1] (?=Help)? \r\n", true, 0},
        {"the old prompt before a colour code", OLD_PROMPT + "\x1b[0m\n", false, 0},
        {"today's prompt before the old one", TODAYS_PROMPT + OLD_PROMPT, true, 0},
        {"today's prompt after a carriage return", "Command? \rComputer command [TL=\n", true, 0},
        {"prompts quoted in chat are no sign",
         "F Orr look: Computer command [TL=00:00:00]\nR Dax Computer command (?=Help) ? :\n", false,
         0},
        {"the old game's line", "  Maximum of 200 traders and 1000 sectors.\n", false, 1000},
        {"the old game's line of another size", "  Maximum of 200 traders and 5000 sectors.\n",
         false, 5000},
        {"the old game's line of something else", "  Maximum of 200 traders and 5 ships.\n", false,
         0},
        {"no thousands comma", "Maximum players 10, sectors 20000, ports 9.\n", false, 20000},
        {"colour codes between the words",
         "\x1b[0;32mMaximum players \x1b[1;33m100\x1b[0;32m, sectors \x1b[1;33m30,000\x1b[0;32m, "
         "ports 400.\r\n",
         true, 30000},
        {"the first count said counts", MAXIMUM + "Maximum players 1, sectors 100, ports 1.\n",
         false, 5000},
        {"a count line without a number, then one with",
         "Maximum players 100, sectors many\n" + MAXIMUM, false, 5000},
        {"a count beyond 32 bits", "Maximum players 1, sectors 99999999999.\n", false, UINT32_MAX},
        {"both far into the capture, over a read block's end",
         filler((1u << 20) - 30) + MAXIMUM + filler(2u << 20) + OLD_PROMPT + TODAYS_PROMPT, false,
         5000},
        {"a line of two megabytes before the prompt",
         std::string(2u << 20, 'a') + "\n" + TODAYS_PROMPT, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_text(dir.file("C.TXT"), c.text);
        CaptureOutlook outlook = capture_outlook(dir.file("C.TXT"));
        EXPECT_EQ(outlook.todays_layout, c.todays);
        EXPECT_EQ(outlook.sectors, c.sectors);
    }
    // A file that can't be opened gives the same answers as an empty one.
    CaptureOutlook missing = capture_outlook(dir.file("MISSING.TXT"));
    EXPECT_FALSE(missing.todays_layout);
    EXPECT_EQ(missing.sectors, 0u);
}

}  // namespace

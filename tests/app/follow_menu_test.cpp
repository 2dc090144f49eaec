// Following a capture from the menus, as a trader meets it: key L of the Modify Database menu
// starts following, the menus read what the game wrote whenever they wait for a selection and
// say what came in, the save writes NAME.FLW beside the database, and a later follow goes on
// from there until L stops it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "capture/follow.h"
#include "database/database.h"
#include "support/program_run.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"

namespace {

const std::string ENTER = "\r";
const std::string PROMPT = "Computer command [TL=00:00:00]:[1] (?=Help)? ^\n";

void append(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The warp count of a sector in a database file.
unsigned warp_count(const std::vector<uint8_t>& file, uint16_t sector) {
    const size_t record = sizeof(DatabaseHeader) + size_t(sector) * sizeof(SectorRecord);
    return file[record + offsetof(SectorRecord, warp_count)];
}

TEST(FollowingInTheMenus, ReadsWhileTheMenusWaitAndGoesOnAfterASave) {
    ProgramRun s;
    write_file_bytes(s.work.file("GAME.DAT"), database_file_bytes(fresh_image()));
    const std::string capture = s.work.file("CAPTURE.TXT");
    write_file_text(capture, PROMPT + ": \n   2    7    9\n   7    2\n\n");
    std::string modify_menu, after_growth, top_menu;

    script::reset();
    script::keys(ENTER + "M" + ENTER);  // past the start-up pause, into Modify Database
    script::keys("L" + ENTER + ENTER);  // follow the default capture, CAPTURE.TXT
    script::keys(ENTER);                // past the pause back to the menu
    script::action([&] { modify_menu = script::screen_text(); });
    script::action([&] { append(capture, PROMPT + ": \n   8    9\n"); });
    script::action([&] { after_growth = script::screen_text(); });
    script::keys("Q" + ENTER + "Y" + ENTER);  // leave the menu, save
    script::keys(ENTER);                      // past the save's pause
    script::action([&] { top_menu = script::screen_text(); });
    script::keys("X" + ENTER);
    ASSERT_EQ(s.run_queued({"GAME"}), 0) << script::dump();

    EXPECT_TRUE(has(script::transcript_plain(),
                    "Enter the name of the capture file to follow [CAPTURE.TXT].\n: \n"
                    "Following CAPTURE.TXT.\n"
                    "What the capture brings is read whenever a menu waits for its selection.\n"))
        << script::transcript_plain();
    // The news stands where the blank line before the prompt was.
    EXPECT_TRUE(has(modify_menu,
                    "   (Q)uit this menu\n"
                    "Following CAPTURE.TXT: 1 screen, 5 lines read.\n"
                    "Your selection?"))
        << modify_menu;
    EXPECT_TRUE(has(after_growth, "Following CAPTURE.TXT: 2 screens, 8 lines read.\n"))
        << after_growth;
    // The next menu tells only what came in since the last one.
    EXPECT_TRUE(has(top_menu, "Following CAPTURE.TXT: 0 screens, 0 lines read.\n")) << top_menu;

    const std::vector<uint8_t> saved = read_file_bytes(s.work.file("GAME.DAT"));
    EXPECT_EQ(warp_count(saved, 2), 2u);
    EXPECT_EQ(warp_count(saved, 8), 1u);
    const auto point = read_follow_point(s.work.file("GAME.FLW"));
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->lines, 5u);  // the screen still being read is read again next time
    const std::string log = read_file_text(s.work.file("GAME.LOG"));
    EXPECT_TRUE(has(log, "FUNCTION:  Follow a capture file\n")) << log;
    EXPECT_TRUE(has(log, "(   8)    Processing sector data.\n")) << log;

    // The next run goes on from the side file's point until L stops the follow.
    ProgramRun again;
    write_file_bytes(again.work.file("GAME.DAT"), saved);
    write_file_text(again.work.file("GAME.FLW"), follow_point_text(*point));
    write_file_text(again.work.file("CAPTURE.TXT"),
                    read_file_text(capture) + "   9    8\n\n" + PROMPT + ": \n   5    6\n\n");
    std::string following, stopped;
    script::reset();
    script::keys(ENTER + "M" + ENTER + "L" + ENTER + ENTER + ENTER);
    script::action([&] { following = script::screen_text(); });
    script::keys("L" + ENTER + ENTER);
    script::action([&] { stopped = script::screen_text(); });
    script::keys("Q" + ENTER + "Y" + ENTER + ENTER + "X" + ENTER);
    ASSERT_EQ(again.run_queued({"GAME"}), 0) << script::dump();
    EXPECT_TRUE(has(script::transcript_plain(),
                    "Following CAPTURE.TXT after line 5, where the last follow stopped.\n"))
        << script::transcript_plain();
    EXPECT_TRUE(has(following, "Following CAPTURE.TXT: 2 screens, 9 lines read.\n")) << following;
    EXPECT_TRUE(has(script::transcript_plain(), "Stopped following CAPTURE.TXT after line 14.\n"));
    EXPECT_TRUE(has(stopped, "   (Q)uit this menu\n\nYour selection?")) << stopped;
    const std::vector<uint8_t> resaved = read_file_bytes(again.work.file("GAME.DAT"));
    EXPECT_EQ(warp_count(resaved, 9), 1u);
    EXPECT_EQ(warp_count(resaved, 5), 1u);
    // Stopped inside the last screen, which goes on in the next follow.
    EXPECT_EQ(read_follow_point(again.work.file("GAME.FLW"))->lines, 10u);
}

}  // namespace

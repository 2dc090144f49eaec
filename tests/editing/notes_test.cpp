// The notes through the whole program: editing from the Notes menu and from the Modify
// Database menu, the save when the Notes menu is left, viewing and searching on the screen and
// into report files, and the paging of a long listing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/dbfile.h"
#include "platform/console.h"
#include "support/program_run.h"

namespace {

const std::string ENTER = "\r";
const std::string SAVE_QUESTION = "The database has been modified.  Save to disk?";

using Notes = std::vector<std::pair<uint16_t, std::string>>;

void write_database(ProgramRun& s, const Notes& notes) {
    write_file_bytes(s.work.file("NT.DAT"), database_file_bytes(fresh_image(), notes));
}

// The note of a sector as the saved file holds it.
std::optional<std::string> saved_note(ProgramRun& s, uint16_t sector) {
    auto image = std::make_unique<Database>();
    auto notes = std::make_unique<NoteTable>();
    LoadResult r = read_database(s.work.file("NT.DAT"), *image, *notes);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    return notes->slot[sector];
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The report header of a title, as the file begins.
std::string report_header(const std::string& title) {
    return "DATABASE:  NT.DAT\n  REPORT:  " + title + "\n    TIME:  Mon Mar 15 1993 02:05 PM\n";
}

TEST(Notes, EditFromBothMenus) {
    struct Case {
        const char* what;
        const char* entry;  // the keys that reach the edit command from the top-level menu
        std::optional<std::string> before;
        std::string keys;  // from the sector number on, the pause after a change included
        std::optional<std::string> after;
        std::vector<std::string> shown;
    };
    const std::string old_note = "old words";
    const Case cases[] = {
        {"create, keeping the day it was written",
         "n\re\r",
         std::nullopt,
         "5\r" + ENTER + "Hello\r" + "y\r" + ENTER,
         "03/15 Hello",
         {"\nThere is no note for sector 5.\r\n", "\nDo you want to create one? [Y/n] Y\r\n",
          "\nMaximum note length is 120 characters.  Enter note:\r\n",
          "Note for sector 5:\r\n    Old:  <NONE>\r\n    New:  03/15 Hello\r\n",
          "\nModify database as shown? [y/N] Y\r\nDone.\r\n"}},
        {"the Modify Database menu's Notes is the same command",
         "m\rn\r",
         std::nullopt,
         "5\r" + ENTER + "Hi\r" + "y\r" + ENTER,
         "03/15 Hi",
         {"    New:  03/15 Hi\r\n"}},
        {"Backspace erases the date, and no further at the start",
         "n\re\r",
         std::nullopt,
         "5\r" + ENTER + std::string(7, '\b') + "x\r" + "y\r" + ENTER,
         "x",
         {"    New:  x\r\n"}},
        {"the editor stops at 120 characters",
         "n\re\r",
         std::nullopt,
         "5\r" + ENTER + std::string(130, 'a') + ENTER + "y\r" + ENTER,
         "03/15 " + std::string(114, 'a'),
         {}},
        {"an empty note still occupies the slot",
         "n\re\r",
         std::nullopt,
         "5\r" + ENTER + std::string(6, '\b') + ENTER + "y\r" + ENTER,
         "",
         {}},
        {"declining to create changes nothing",
         "n\re\r",
         std::nullopt,
         "5\r" + std::string("n\r"),
         std::nullopt,
         {}},
        {"a change replaces the old text completely",
         "n\re\r",
         old_note,
         "5\r" + std::string("c\r") + "new\r" + "y\r" + ENTER,
         "03/15 new",
         {"\nCurrent note for sector 5:\r\n    old words\r\n",
          "\nSelect  (d)elete the note, (c)hange the note, (q)uit [d/c/Q] C\r\n",
          "    Old:  old words\r\n    New:  03/15 new\r\n"}},
        {"a change not confirmed keeps the old note",
         "n\re\r",
         old_note,
         "5\r" + std::string("c\r") + "new\r" + ENTER,
         old_note,
         {"\nModify database as shown? [y/N] N\r\n"}},
        {"delete",
         "n\re\r",
         old_note,
         "5\r" + std::string("d\r") + ENTER,
         std::nullopt,
         {"Done\r\n"}},
        {"quit", "n\re\r", old_note, "5\r" + ENTER, old_note, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        Notes notes;
        if (c.before) notes.push_back({5, *c.before});
        write_database(s, notes);
        const bool changed = c.after != c.before;
        // Leaving the menu offers the changed database for saving, and the menu pauses after
        // the save; the end of the run then has nothing left to save.
        std::string keys = ENTER + c.entry + c.keys + "q\r";
        if (changed) keys += "y\r" + ENTER;
        keys += "x\r";
        s.run({"nt"}, keys);
        ASSERT_EQ(s.exit_code, 0);
        const std::string t = script::transcript();
        for (const std::string& part : c.shown) EXPECT_NE(t.find(part), std::string::npos) << part;
        EXPECT_EQ(count_of(t, SAVE_QUESTION), changed ? 1u : 0u);
        EXPECT_EQ(saved_note(s, 5), c.after);
        if (!c.before && c.after) {
            EXPECT_NE(script::written_in(YELLOW).find("03/15 "), std::string::npos);
        }
    }
}

// Notes for the listings: a search text twice in one note, a match that the wrap splits (the
// note has no blank, so its first line ends after "dock"), and one without the text.
const Notes LISTED = {
    {3, "Stardock nearby, dock again"},
    {7, std::string(66, 'a') + "dockyard" + std::string(26, 'b')},
    {9, "nothing here"},
};

TEST(Notes, ViewAndSearchIntoReportFiles) {
    ProgramRun s;
    write_database(s, LISTED);
    s.run({"nt"}, ENTER + "n\r" + "*v\r" + ENTER + ENTER +         // view into NT.RPT
                      "*s\r" + "DOCK\r" + ENTER + "o\r" + ENTER +  // search, overwriting it
                      "q\rx\r");
    ASSERT_EQ(s.exit_code, 0);
    const std::string entry7 =
        "    7:  " + std::string(66, 'a') + "dock\n        yard" + std::string(26, 'b') + "\n\n";
    // The search text goes into the file alone, in capitals as typed; each note is listed
    // once however often it holds the text.
    EXPECT_EQ(read_file_text(s.work.file("NT.RPT")),
              report_header("Search notes") + "SEARCH:  DOCK\n\n" +
                  "    3:  Stardock nearby, dock again\n\n" + entry7);
    const std::string t = script::transcript_plain();
    EXPECT_NE(t.find("    9:  nothing here\n"), std::string::npos);  // the view on the screen
    EXPECT_EQ(t.find("SEARCH:"), std::string::npos);
    // The first match of each note in light cyan after its sector number, in whatever case
    // the note has it.
    EXPECT_NE(script::written_in(LIGHTCYAN).find("    3:dock    7:dock"), std::string::npos);
}

TEST(Notes, ViewIntoAFileWritesEveryNote) {
    ProgramRun s;
    write_database(s, LISTED);
    s.run({"nt"}, ENTER + "n\r" + "*v\r" + ENTER + ENTER + "q\rx\r");
    ASSERT_EQ(s.exit_code, 0);
    EXPECT_EQ(read_file_text(s.work.file("NT.RPT")),
              report_header("View notes") + "\n" + "    3:  Stardock nearby, dock again\n\n" +
                  "    7:  " + std::string(66, 'a') + "dock\n        yard" + std::string(26, 'b') +
                  "\n\n" + "    9:  nothing here\n\n");
}

TEST(Notes, SearchHighlightsAMatchAcrossTheWrap) {
    ProgramRun s;
    write_database(s, LISTED);
    s.run({"nt"}, ENTER + "n\r" + "s\r" + "DOCKYARD\r" + ENTER + "q\rx\r");
    ASSERT_EQ(s.exit_code, 0);
    EXPECT_NE(script::written_in(LIGHTCYAN).find("    7:dock\r\n        yard"), std::string::npos);
    // The break falls inside the match: "dock" ends the first line, "yard" starts the second.
    EXPECT_NE(script::transcript_plain().find("    7:  " + std::string(66, 'a') + "dock\n" +
                                              "        yard" + std::string(26, 'b') + "\n"),
              std::string::npos);
    EXPECT_EQ(script::transcript_plain().find("    3:"), std::string::npos);
}

TEST(Notes, WithoutNotesOrMatches) {
    struct Case {
        const char* what;
        Notes notes;
        std::string keys;   // in the Notes menu
        std::string file;   // NT.RPT after the run
        std::string shown;  // on the screen
    };
    const Case cases[] = {
        {"view without notes: the header and the blank line",
         {},
         "*v\r" + ENTER + ENTER,
         report_header("View notes") + "\n",
         ""},
        {"search without notes",
         {},
         "*s\rx\r" + ENTER + ENTER,
         report_header("Search notes") + "SEARCH:  x\n\nNo matches were found.\n",
         "No matches were found.\r\n"},
        {"search without a match", LISTED, "*s\rzebra\r" + ENTER + ENTER,
         report_header("Search notes") + "SEARCH:  zebra\n\nNo matches were found.\n",
         "No matches were found.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_database(s, c.notes);
        s.run({"nt"}, ENTER + "n\r" + c.keys + "q\rx\r");
        ASSERT_EQ(s.exit_code, 0);
        EXPECT_EQ(read_file_text(s.work.file("NT.RPT")), c.file);
        EXPECT_NE(script::transcript().find(c.shown), std::string::npos);
    }
    // An empty search text asks for nothing more and does not pause.
    ProgramRun s;
    write_database(s, LISTED);
    s.run({"nt"}, ENTER + "n\r" + "s\r" + ENTER + "q\rx\r");
    ASSERT_EQ(s.exit_code, 0);
    EXPECT_EQ(script::transcript().find("return to the menu"), std::string::npos);
}

TEST(Notes, LongListingPagesAtMore) {
    Notes notes;
    for (uint16_t s = 1; s <= 30; ++s) notes.push_back({s, "note " + std::to_string(s)});
    struct Case {
        const char* what;
        std::string answers;  // at each "More?", then what the menu needs
        size_t mores;
        const char* last_listed;
        const char* not_listed;
        bool partial;
    };
    // Each entry takes two lines of the 25: the page holds 11 entries before "More?".
    const Case cases[] = {
        {"Yes, then No: a partial report", ENTER + "n\r", 2, "   22:  note 22\n", "   23:", true},
        {"Continuous: runs to the end", "c\r" + ENTER, 1, "   30:  note 30\n", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_database(s, notes);
        s.run({"nt"}, ENTER + "n\r" + "*v\r" + ENTER + c.answers + "q\rx\r");
        ASSERT_EQ(s.exit_code, 0);
        const std::string t = script::transcript_plain();
        EXPECT_EQ(count_of(t, "More? [Y/n/c]"), c.mores);
        // The first page ends with sector 11; the next entry comes after "More?".
        EXPECT_LT(t.find("   11:  note 11"), t.find("More?"));
        EXPECT_GT(t.find("   12:  note 12"), t.find("More?"));
        const std::string file = read_file_text(s.work.file("NT.RPT"));
        EXPECT_NE(file.find(c.last_listed), std::string::npos);
        if (c.not_listed) {
            EXPECT_EQ(file.find(c.not_listed), std::string::npos);
        }
        const std::string mark = "\nPartial report.\n";
        EXPECT_EQ(file.size() >= mark.size() &&
                      file.compare(file.size() - mark.size(), mark.size(), mark) == 0,
                  c.partial);
    }
}

TEST(Notes, ControlCharactersOfALoadedNoteReachTheFileVisibly) {
    ProgramRun s;
    write_database(s, {{4, "red \x1b[31m alert\x07"}});
    s.run({"nt"}, ENTER + "n\r" + "*v\r" + ENTER + ENTER + "q\rx\r");
    ASSERT_EQ(s.exit_code, 0);
    const std::string file = read_file_text(s.work.file("NT.RPT"));
    EXPECT_NE(file.find("    4:  red ^[[31m alert"), std::string::npos) << file;
    for (char c : file) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << int(c);
}

}  // namespace

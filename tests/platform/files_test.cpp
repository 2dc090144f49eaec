// The names typed at the prompts of the strip, the merge and Read reports: the file each one
// stands for, beside files that exist in other cases.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/files.h"
#include "support/test_dirs.h"

namespace {

TEST(TypedFileName, TheDatabasesRuleForANameWithoutExtension) {
    TempDir dir;
    const std::string d = dir.path() + "/";
    write_file_text(d + "old.dat", "old");
    write_file_text(d + "FRIEND.CUS", "reports");
    ASSERT_EQ(::mkdir((d + "Games").c_str(), 0755), 0);
    struct Case {
        std::string typed;
        const char* ext;
        std::string path;
    };
    const Case cases[] = {
        // A new file: the extension added, the file part upper-cased, the directory as typed.
        {d + "gift", ".DAT", d + "GIFT.DAT"},
        {d + "Games/gift", ".DAT", d + "Games/GIFT.DAT"},
        {d + "games.v2/gift", ".DAT", d + "games.v2/GIFT.DAT"},
        {d + "mine", ".CUS", d + "MINE.CUS"},
        // With an extension the name is the user's own.
        {d + "gift.dat", ".DAT", d + "gift.dat"},
        {d + "Gift.Bin", ".DAT", d + "Gift.Bin"},
        {d + "gift.", ".DAT", d + "gift."},
        {d + ".hidden", ".DAT", d + ".hidden"},
        // An existing file is found whatever the case, with an extension typed or not.
        {d + "old", ".DAT", d + "old.dat"},
        {d + "OLD.DAT", ".DAT", d + "old.dat"},
        {d + "friend", ".CUS", d + "FRIEND.CUS"},
        {d + "friend.cus", ".CUS", d + "FRIEND.CUS"},
        // The .DAT and the .CUS of one name are different files.
        {d + "friend", ".DAT", d + "FRIEND.DAT"},
        // No file part: nothing to name, the path stays as typed for its open to refuse.
        {d + "Games/", ".DAT", d + "Games/"},
        {"", ".DAT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " " + c.ext);
        EXPECT_EQ(typed_file_name(c.typed, c.ext), c.path);
    }
}

}  // namespace

// A universe over an image, notes and counts of the test's own, none of the run's: for the tests
// of the model, which hand it to the functions they try and look at what changed. The image is
// blank (every byte 0) unless the test gives one, e.g. allocate_database() for the image of a
// new database.
#pragma once
#include <memory>

#include "database/database.h"
#include "database/universe.h"

struct OwnUniverse {
    explicit OwnUniverse(Database* given = new Database{}) : image(given) {}

    std::unique_ptr<Database> image;
    std::unique_ptr<NoteTable> notes = std::make_unique<NoteTable>(image->sector_count());
    ChangeCounts counts;
    bool modified = false;
    Universe u{*image, *notes, counts, modified};
};

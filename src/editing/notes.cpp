/*
 * Finds notes by walking the sectors in ascending order and copies each match into a row, so a
 * listing does not change when a note is edited later. Changes go through set_note, where nullopt
 * removes the note.
 */
#include "editing/notes.h"

#include <new>
#include <optional>

#include "platform/text.h"

namespace {

// Only A to Z are folded, whatever the locale; other characters must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

std::vector<NoteRow> all_notes(const Universe& u) {
    std::vector<NoteRow> rows;
    for (uint16_t s = 1; s <= u.sector_count(); ++s)
        if (const std::optional<std::string>& note = u.note(s)) rows.push_back({s, *note});
    return rows;
}

bool note_holds(const std::string& note, const std::string& search) {
    if (search.empty() || search.size() > note.size()) return false;
    // The last start tried lets search end with the note: 3 characters in a note of 7 are tried at
    // 0 to 4.
    for (size_t i = 0; i + search.size() <= note.size(); ++i) {
        size_t k = 0;
        while (k < search.size() && lower(note[i + k]) == lower(search[k])) ++k;
        if (k == search.size()) return true;
    }
    return false;
}

std::vector<NoteRow> search_notes(const Universe& u, const std::string& search) {
    std::vector<NoteRow> rows;
    for (uint16_t s = 1; s <= u.sector_count(); ++s) {
        const std::optional<std::string>& note = u.note(s);
        if (note && note_holds(*note, search)) rows.push_back({s, *note});
    }
    return rows;
}

std::string new_note_text(GameDate today) {
    // Both numbers are padded to two digits, so 5 March gives "03/05 ".
    return format_text("%02d/%02d ", int(today.month), int(today.day));
}

bool store_note(Universe& u, uint16_t s, const std::string& text) {
    try {
        // A copy made first and then moved in leaves the note as it was when memory runs out.
        std::string copy(text);
        u.set_note(s, std::move(copy));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void delete_note(Universe& u, uint16_t s) { u.set_note(s, std::nullopt); }

/*
 * Turns sector records of the universe held in screen() into report lines. The text functions only
 * build strings; the writers send them through report_write and pass on a nonzero Flow before the
 * next piece is written. A sector line goes out as number, flags, port information, note. The port
 * piece ends the line and write_note measures its indent from the cursor column, so the order
 * matters.
 */
#include "ui/lines.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "database/database.h"
#include "platform/console.h"
#include "ui/pager.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

// The first place where search matches the note without regard to case, or npos.
size_t find_match(const std::string& note, const std::string& search) {
    // An empty search finds nothing, and write_note relies on that when it takes search->size() -
    // 1 after a match.
    if (search.empty() || search.size() > note.size()) return std::string::npos;
    for (size_t i = 0; i + search.size() <= note.size(); ++i) {
        size_t k = 0;
        while (k < search.size() && std::tolower(static_cast<unsigned char>(note[i + k])) ==
                                        std::tolower(static_cast<unsigned char>(search[k])))
            ++k;
        if (k == search.size()) return i;
    }
    return std::string::npos;
}

}  // namespace

std::string sector_flags_text(uint16_t sector) {
    const SectorRecord& s = screen().universe->sector(sector);
    uint16_t flags = s.flags;
    std::string text;
    // A flag that is not set still fills its place, so the columns line up. The first one is
    // reversed: U stands for a sector not marked explored.
    text += (flags & SF_EXPLORED) ? ". " : "U ";
    text += (flags & SF_AVOID) ? "A " : ". ";
    text += date_is_set(s.busted_date) ? "B " : ". ";
    text += s.mines ? "M " : ". ";
    if (s.fighters) {
        // A mode byte of 0 beside fighters (a hand-made file) reads as not determined.
        text += 'F';
        text += s.fighter_mode ? s.fighter_mode : '?';
        text += ' ';
    } else {
        text += ".. ";
    }
    // A dead end hides the back door mark. Depth 5 gives "DE5 ", four characters like "BD  ";
    // depth 12 gives five and pushes the rest one to the right.
    if (flags & SF_DEAD_END) text += "DE" + std::to_string(s.dead_end_depth) + " ";
    else text += (flags & SF_BACK_DOOR) ? "BD  " : "... ";
    if (flags & SF_STARDOCK) text += "SD";
    else text += (flags & SF_SPACE_LANE) ? "SL" : "..";
    text += ' ';
    return text;
}

std::string port_info_text(uint16_t sector) {
    const SectorRecord& s = screen().universe->sector(sector);
    std::string text;
    // A port of class 0 shows its type alone, other ports show quantities only with SF_PORT_KNOWN,
    // and a sector without a port gives just the line end.
    if (s.flags & SF_PORT) {
        text = std::string(port_type_text(s.port_class)) + "  ";
        if (s.port_class != 0) {
            if (s.flags & SF_PORT_KNOWN) {
                char line[80];
                std::snprintf(line, sizeof line, "F:%5u (%3u%%) O:%5u (%3u%%) E:%5u (%3u%%)",
                              unsigned(s.fuel_qty), unsigned(s.fuel_pct), unsigned(s.organics_qty),
                              unsigned(s.organics_pct), unsigned(s.equipment_qty),
                              unsigned(s.equipment_pct));
                text += line;
            } else {
                text += "       ** PORT STATUS UNKNOWN **";
            }
        }
    }
    return text + "\r\n";
}

int note_lines(uint16_t sector) {
    const auto& note = screen().universe->note(sector);
    if (!note) return 0;
    // The limit is the room write_note has at indent 10 from the left edge, 78 - 10 = 68. At
    // indent 6 the room is 72, so a note of 70 is counted as two lines but takes one.
    return note->size() <= NOTE_ONE_LINE_LIMIT ? 1 : 2;
}

Flow write_sector_flags(uint16_t sector) { return report_write(sector_flags_text(sector)); }

Flow write_port_info(uint16_t sector) {
    const Flow result = report_write(port_info_text(sector));
    // The port text ends the line, so the whole line is counted here and the pieces before it
    // count nothing.
    count_lines(1);
    return result;
}

namespace {

const std::string* note_of(uint16_t sector) {
    const auto& slot = screen().universe->note(sector);
    return slot ? &*slot : nullptr;
}

}  // namespace

Flow write_sector_line(uint16_t sector) {
    char number[16];
    std::snprintf(number, sizeof number, " %4u ", unsigned(sector));
    if (Flow r = report_write(number)) return r;
    if (Flow r = write_sector_flags(sector)) return r;
    if (Flow r = write_port_info(sector)) return r;
    return write_note(note_of(sector), 6, nullptr);
}

Flow write_sector_line_dist(uint16_t sector, uint16_t hops) {
    char number[32];
    // The largest count is the distance engine's "no known path".
    if (hops == UINT16_MAX) std::snprintf(number, sizeof number, " %4u ??? ", unsigned(sector));
    else std::snprintf(number, sizeof number, " %4u %3u ", unsigned(sector), unsigned(hops));
    if (Flow r = report_write(number)) return r;
    if (Flow r = write_sector_flags(sector)) return r;
    if (Flow r = write_port_info(sector)) return r;
    return write_note(note_of(sector), 10, nullptr);
}

Flow write_column_header(bool with_distance, bool screen_only) {
    std::string text = "\r\n SCTR ";
    if (with_distance) text += "DIS ";
    text += "      FLAGS                         PORT INFORMATION                 \r\n";
    text += " ---- ";
    if (with_distance) text += "--- ";
    text += "----------------- -------------------------------------------------\r\n";
    con_text_color(WHITE);
    Flow result = FLOW_GO_ON;
    if (screen_only) con_write(text.c_str());
    else result = report_write(text);
    con_text_color(LIGHTGRAY);
    count_lines(2);
    return result;
}

Flow write_note(const std::string* note, int indent, const std::string* search) {
    if (!note) return FLOW_GO_ON;
    const std::string& text = *note;
    const int length = int(text.size());
    const int column = con_where_x() - 1;
    // A cursor already at or past the indent gets one blank as a gap. From column 0 at indent 10,
    // lead is 10 and room is 68.
    const int lead = column < indent ? indent - column : 1;
    const int room = 78 - column - lead;

    // The lines as written, and for each character of the note where it stands in them
    // (-1 for a blank dropped at the break).
    std::string out(size_t(lead), ' ');
    std::vector<int> at(text.size(), -1);
    if (length <= room) {
        for (int i = 0; i < length; ++i) at[size_t(i)] = int(out.size()) + i;
        out += text + "\r\n";
        count_lines(1);
    } else {
        // Breaking at low or later keeps the rest within 78 columns. For 100 characters at indent
        // 10, low is 32, so blanks are tried from 68 down to 32 and the first line is filled as
        // far as possible.
        int low = length + indent - 78;
        if (low < 0) low = 0;
        int blank = -1;
        for (int p = room; p >= low; --p)
            if (p < length && text[size_t(p)] == ' ') {
                blank = p;
                break;
            }
        // Without a usable blank the note is cut at room and no character is dropped; otherwise
        // the blank itself is left out.
        int first_end = blank >= 0 ? blank : room;
        int second_start = blank >= 0 ? blank + 1 : room;
        for (int i = 0; i < first_end; ++i) at[size_t(i)] = int(out.size()) + i;
        out += text.substr(0, size_t(first_end)) + "\r\n" + std::string(size_t(indent), ' ');
        for (int i = second_start; i < length; ++i)
            at[size_t(i)] = int(out.size()) + (i - second_start);
        out += text.substr(size_t(second_start)) + "\r\n";
        count_lines(2);
    }
    size_t match = search ? find_match(text, *search) : std::string::npos;
    if (match == std::string::npos) return report_write(out);

    // The highlight covers the matching letters themselves, wherever the break put them.
    size_t last = match + search->size() - 1;
    while (match <= last && at[match] < 0) ++match;
    while (last > match && at[last] < 0) --last;
    // A match made only of the dropped blank has nothing to light up. Testing match > last first
    // matters, as match may then be past the end of at.
    if (match > last || at[match] < 0) return report_write(out);
    size_t from = size_t(at[match]);
    // A match across the break takes in the line end and the indent between its two parts.
    size_t to = size_t(at[last]) + 1;
    if (Flow r = report_write(out.substr(0, from))) return r;
    int before = con_get_text_color();
    con_text_color(LIGHTCYAN);
    Flow r = report_write(out.substr(from, to - from));
    con_text_color(before);
    if (r) return r;
    return report_write(out.substr(to));
}

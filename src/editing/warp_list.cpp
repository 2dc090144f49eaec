/*
 * Turns a database's warps into list text and parses such text back, stopping at the first fault.
 * The reader cuts the text into lines, skips blank ones and tracks whether it stands before,
 * inside or after the two colon lines. A line inside is split into words, which are checked as
 * sector numbers and stored in that sector's record. Faults travel up as strings, an empty one
 * meaning success, so a caller passes a non-empty one on unchanged.
 */
#include "editing/warp_list.h"

#include <vector>

#include "platform/text.h"

namespace {

constexpr size_t MAX_WARPS = 6;
constexpr size_t SHOWN_CHARS = 12;  // characters of a bad word quoted in a fault

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

// A word of the file as a fault quotes it: its first characters, anything unprintable as '?'.
std::string shown(std::string_view word) {
    std::string text;
    // Bytes above 127 become '?' whether char is signed or not, being either negative or greater
    // than '~'.
    for (char c : word.substr(0, SHOWN_CHARS)) text += (c >= ' ' && c <= '~') ? c : '?';
    if (word.size() > SHOWN_CHARS) text += "...";
    return text;
}

// A sector number 1..last, or why the word is none.
std::string read_sector(std::string_view word, unsigned line, uint16_t last, uint16_t& sector) {
    unsigned long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return format_text("Line %u: \"%s\" is not a sector number.", line,
                               shown(word).c_str());
        // Past the last sector the value only has to stay out of range, not grow without bound.
        if (value <= last) value = value * 10 + unsigned(c - '0');
    }
    // Catches "0" as well. The fault quotes the word, since value may have stopped short of the
    // number written.
    if (value < 1 || value > last)
        return format_text("Line %u: %s is not a sector from 1 to %u.", line, shown(word).c_str(),
                           unsigned(last));
    sector = uint16_t(value);
    return std::string();
}

// The words are views into line, so they are valid only as long as the text behind it.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && blank(line[at])) ++at;
        size_t end = at;
        while (end < line.size() && !blank(line[end])) ++end;
        // Blanks at the end of a line leave an empty word here, which is dropped.
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// One sector's line into theirs; first_line remembers where each sector was listed.
std::string read_sector_line(std::string_view line, unsigned number, Database& theirs,
                             std::vector<unsigned>& first_line) {
    const std::vector<std::string_view> words = words_of(line);
    uint16_t sector = 0;
    const uint16_t last = theirs.sector_count();
    // words[0] exists because the caller passes only trimmed, non-empty lines.
    if (std::string why = read_sector(words[0], number, last, sector); !why.empty()) return why;
    // Line numbers start at 1, so 0 means not listed yet.
    if (first_line[sector] != 0)
        return format_text("Line %u: sector %u is listed again (first on line %u).", number,
                           unsigned(sector), first_line[sector]);
    first_line[sector] = number;
    if (words.size() == 1)
        return format_text("Line %u: sector %u has no warps.", number, unsigned(sector));
    // Checked before the first warp is stored, so the loop below adds at most MAX_WARPS to a
    // record that starts empty.
    if (words.size() - 1 > MAX_WARPS)
        return format_text("Line %u: sector %u has %zu warps; a sector has at most %zu.", number,
                           unsigned(sector), words.size() - 1, MAX_WARPS);
    SectorRecord& r = theirs.sectors[sector];
    for (size_t k = 1; k < words.size(); ++k) {
        uint16_t warp = 0;
        if (std::string why = read_sector(words[k], number, last, warp); !why.empty()) return why;
        r.warps[r.warp_count++] = warp;
    }
    return std::string();
}

}  // namespace

std::string warpspec_text(const Database& db) {
    std::string text = ":\n";
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        const SectorRecord& r = db.sectors[s];
        // The reader refuses a sector line without warps, so none is written.
        if (r.warp_count == 0) continue;
        text += format_text("%4u", unsigned(s));
        for (int k = 0; k < r.warp_count && k < int(MAX_WARPS); ++k)
            text += format_text(" %4u", unsigned(r.warps[k]));
        text += '\n';
    }
    text += ":\n";
    return text;
}

std::string read_warpspec_text(std::string_view text, Database& theirs) {
    enum { BEFORE, INSIDE, AFTER } place = BEFORE;
    std::vector<unsigned> first_line(theirs.sectors.size(), 0);
    unsigned number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // After a last line without '\n' this lands past the end, which ends the loop.
        at = end + 1;
        // Blank lines count too, so a fault names the line as an editor numbers it.
        ++number;
        // Must come before trimming: blank() does not cover '\r', which would otherwise shield
        // blanks before it and spoil the test for ":".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty()) continue;
        const bool colon = line == ":";
        switch (place) {
        case BEFORE:
            if (!colon)
                return format_text(
                    "Line %u: a warpspec list begins with a line holding only "
                    "\":\".",
                    number);
            place = INSIDE;
            break;
        case INSIDE:
            if (colon) {
                place = AFTER;
                break;
            }
            if (std::string why = read_sector_line(line, number, theirs, first_line); !why.empty())
                return why;
            break;
        case AFTER:
            return format_text("Line %u: the list goes on after its closing \":\" line.", number);
        }
    }
    // Reached only when the text is empty or all blank, as other text before a colon line has
    // already returned a fault.
    if (place == BEFORE) return "The file holds no warpspec list: it has no \":\" line.";
    if (place == INSIDE) return "The list ends without its closing \":\" line.";
    return std::string();
}

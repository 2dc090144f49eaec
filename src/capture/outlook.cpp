#include "capture/outlook.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "capture/reader.h"
#include "platform/files.h"

namespace {

constexpr size_t BLOCK = 1 << 20;
// The part of an unfinished line carried from one block into the next; a longer line is cut.
constexpr size_t CARRY = 4096;
constexpr char ESC = 27;

const std::string_view COMPUTER = "Computer command ";
const std::string_view TODAYS_PROMPT = "[TL=";
const std::string_view OLD_PROMPT = "(?=Help) ? :";
const std::string_view MAXIMUM = "Maximum";
const std::string_view PLAYERS = "Maximum players";
const std::string_view SECTORS = "sectors";
// The old games' line: "Maximum of 200 traders and 1000 sectors."
const std::string_view OLD_MAXIMUM = "Maximum of ";
const std::string_view OLD_TRADERS = " traders and ";

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The line as the screen showed it: terminal control sequences and carriage returns taken out.
std::string without_codes(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        char c = raw[i++];
        if (c == '\r') continue;
        if (c != ESC) {
            text += c;
            continue;
        }
        // ESC "[" with parameter and intermediate bytes, or ESC with intermediate bytes, then
        // the final byte.
        const unsigned char last = i < raw.size() && raw[i] == '[' ? 0x3F : 0x2F;
        if (last == 0x3F) ++i;
        while (i < raw.size() && static_cast<unsigned char>(raw[i]) >= 0x20 &&
               static_cast<unsigned char>(raw[i]) <= last)
            ++i;
        if (i < raw.size() && static_cast<unsigned char>(raw[i]) >= 0x30 &&
            static_cast<unsigned char>(raw[i]) <= 0x7E)
            ++i;
    }
    return text;
}

}  // namespace

uint32_t said_sector_count(std::string_view line) {
    size_t pos = 0;
    if (size_t at = line.find(PLAYERS); at != std::string_view::npos) {
        at = line.find(SECTORS, at + PLAYERS.size());
        if (at == std::string_view::npos) return 0;
        pos = at + SECTORS.size();
    } else if (at = line.find(OLD_MAXIMUM); at != std::string_view::npos) {
        at = line.find(OLD_TRADERS, at + OLD_MAXIMUM.size());
        if (at == std::string_view::npos) return 0;
        pos = at + OLD_TRADERS.size();
        // The number must be the sectors': "... and 1000 sectors".
        size_t end = pos;
        while (end < line.size() && (is_digit(line[end]) || line[end] == ',')) ++end;
        if (line.substr(end, SECTORS.size() + 1) != " sectors") return 0;
    } else {
        return 0;
    }
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size() || !is_digit(line[pos])) return 0;
    uint64_t count = 0;
    while (pos < line.size() && is_digit(line[pos])) {
        count = count * 10 + unsigned(line[pos++] - '0');
        if (count > UINT32_MAX) count = uint64_t(UINT32_MAX) + 1;
    }
    // Groups of three digits after a thousands comma ("5,000"); a comma followed by anything
    // else ends the number (", ports 400").
    while (pos + 3 < line.size() && line[pos] == ',' && is_digit(line[pos + 1]) &&
           is_digit(line[pos + 2]) && is_digit(line[pos + 3]) &&
           (pos + 4 >= line.size() || !is_digit(line[pos + 4]))) {
        count = count * 1000 + unsigned(line[pos + 1] - '0') * 100 +
                unsigned(line[pos + 2] - '0') * 10 + unsigned(line[pos + 3] - '0');
        if (count > UINT32_MAX) count = uint64_t(UINT32_MAX) + 1;
        pos += 4;
    }
    return count > UINT32_MAX ? UINT32_MAX : uint32_t(count);
}

void OutlookScan::look_for_layout(const char* begin, const char* end, bool at_line_start) {
    // Only what comes before the first control sequence can hold the old prompt first.
    const char* code = static_cast<const char*>(std::memchr(begin, ESC, size_t(end - begin)));
    std::string_view text(begin, size_t((code ? code : end) - begin));
    for (size_t at = text.find(COMPUTER); at != std::string_view::npos;
         at = text.find(COMPUTER, at + 1)) {
        // A prompt starts its line; one quoted in a line of chat is no sign.
        if (at == 0 ? !at_line_start : !is_line_end(text[at - 1])) continue;
        std::string_view after = text.substr(at + COMPUTER.size());
        bool todays = after.substr(0, TODAYS_PROMPT.size()) == TODAYS_PROMPT;
        if (!todays && after.substr(0, OLD_PROMPT.size()) != OLD_PROMPT) continue;
        outlook_.todays_layout = todays;
        layout_known_ = true;
        return;
    }
    if (code) {
        outlook_.todays_layout = true;
        layout_known_ = true;
    }
}

void OutlookScan::look_for_sectors(const char* begin, const char* end) {
    // The "x" of "Maximum" is rare in a capture: a quick search for it, then a look at its
    // line.
    for (const char* x = begin;
         (x = static_cast<const char*>(std::memchr(x, 'x', size_t(end - x)))) != nullptr; ++x) {
        if (x - begin < 2) continue;
        const char* word = x - 2;
        if (size_t(end - word) < MAXIMUM.size() ||
            std::string_view(word, MAXIMUM.size()) != MAXIMUM)
            continue;
        const char* first = word;
        while (first > begin && first[-1] != '\n') --first;
        const char* last = static_cast<const char*>(std::memchr(x, '\n', size_t(end - x)));
        if (!last) last = end;
        uint32_t count =
            said_sector_count(without_codes(std::string_view(first, size_t(last - first))));
        if (count != 0) {
            outlook_.sectors = count;
            return;
        }
        x = last - 1;  // the rest of the line says nothing more
    }
}

void OutlookScan::scan(std::string_view lines, bool at_line_start) {
    const char* begin = lines.data();
    const char* end = begin + lines.size();
    if (!layout_known_) look_for_layout(begin, end, at_line_start);
    if (outlook_.sectors == 0) look_for_sectors(begin, end);
}

CaptureOutlook capture_outlook(const std::string& path) {
    FilePtr file(open_buffered(resolve_existing(path), "rb", nullptr, 0));
    OutlookScan scan;
    if (!file) return scan.outlook();
    std::vector<char> buffer(CARRY + BLOCK);
    size_t carried = 0;
    bool at_line_start = true;
    for (;;) {
        size_t got = std::fread(buffer.data() + carried, 1, BLOCK, file.get());
        size_t have = carried + got;
        const char* data = buffer.data();
        if (got == 0) {
            if (carried != 0) scan.scan(std::string_view(data, carried), at_line_start);
            break;
        }
        // Whole lines are looked over; the unfinished last one goes on in the next block,
        // unless it is too long to be kept.
        size_t cut = have;
        for (size_t back = have; back > 0 && have - back < CARRY; --back)
            if (data[back - 1] == '\n') {
                cut = back;
                break;
            }
        scan.scan(std::string_view(data, cut), at_line_start);
        if (scan.settled()) break;
        at_line_start = cut < have || is_line_end(data[have - 1]);
        carried = have - cut;
        std::memmove(buffer.data(), data + cut, carried);
    }
    return scan.outlook();
}

#include "capture/extract.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <iterator>
#include <string_view>

#include "capture/reader.h"
#include "capture/sections.h"

namespace {

struct Marker {
    std::string_view text;
    Ended (*handler)(CaptureReader& r, Universe& u);
};

// Today's computer prompt, "Computer command [TL=00:00:00]:[1] (?=Help)? ", also opens the
// interrogation mode, and tells that the capture is of today's layout.
Ended todays_interrogation(CaptureReader& r, Universe& u) {
    r.note_todays_layout();
    return interrogation_section(r, u);
}

// In this order: a line holding two markers starts the first one's section.
constexpr Marker MARKERS[] = {
    {"Deployed  Fighter  Scan", fighter_scan},
    {"Deployed  Mine  Scan", mine_scan},
    {"Game Configuration and Status", game_status},
    {"Sectors you have marked to Avoid>", avoid_list},
    {"<List Avoided Sectors>", avoid_list},
    {"Computer command (?=Help) ? :", interrogation_section},
    {"Computer command [TL=", todays_interrogation},
};

// The characters the markers start with.
constexpr CharSet MARKER_STARTS = [] {
    char starts[std::size(MARKERS) + 1] = {};
    for (size_t k = 0; k < std::size(MARKERS); ++k) starts[k] = MARKERS[k].text[0];
    return CharSet(starts);
}();

// Hands the line to the section it starts, if any; true when it started one.
bool dispatch(CaptureReader& r, Universe& u, std::string_view line) {
    const SectionHandler handler = section_for(line);
    if (handler) handler(r, u);
    return handler != nullptr;
}

}  // namespace

SectionHandler section_for(std::string_view line) {
    if (line_is(line, ": \n") || line_is(line, ":\n")) return interrogation_section;
    // A course plotted by the game: "3 > 45 > 7".
    if (!line.empty() && is_digit(line[0]) && line.find(" > ") != std::string_view::npos)
        return nullptr;
    // One pass over the line: at each character a marker starts with, the markers starting
    // there are compared; the first marker of the list found anywhere wins.
    constexpr size_t shortest = std::min_element(std::begin(MARKERS), std::end(MARKERS),
                                                 [](const Marker& a, const Marker& b) {
                                                     return a.text.size() < b.text.size();
                                                 })
                                    ->text.size();
    if (line.size() < shortest) return nullptr;
    unsigned found = 0;  // bit k: MARKERS[k] is in the line
    const char* text = line.data();
    for (size_t at = 0, last = line.size() - shortest; at <= last; ++at) {
        if (!MARKER_STARTS.allowed[static_cast<unsigned char>(text[at])]) continue;
        const std::string_view rest(text + at, line.size() - at);
        for (size_t k = 0; k < std::size(MARKERS); ++k)
            if (rest.starts_with(MARKERS[k].text)) found |= 1u << k;
        if (found & 1) break;  // nothing comes before the first
    }
    return found ? MARKERS[std::countr_zero(found)].handler : nullptr;
}

ExtractResult extract_file(const std::string& path, Universe& u, StatusSink& sink,
                           PieceFilter* filter) {
    return extract_file(path, u, sink, capture_outlook(path), filter);
}

ExtractResult extract_file(const std::string& path, Universe& u, StatusSink& sink,
                           const CaptureOutlook& outlook, PieceFilter* filter) {
    ExtractResult result;
    CaptureReader r(sink, filter);
    if (!r.open(path)) {
        result.ended = Ended::Failed;
        result.open_error = errno;
        return result;
    }
    // The screens before the first sign of today's layout are read as today's too.
    if (outlook.todays_layout) r.note_todays_layout();
    sink.begin(path);
    // The universe has the size the status screen says before any listing is read, wherever
    // that screen stands in the capture.
    if (outlook.sectors) take_universe_size(r, u, outlook.sectors, 0);
    while (!r.input_ended()) {
        if (r.read_next_line() != LineRead::Line) break;
        result.screens += dispatch(r, u, r.text());
    }
    r.close();
    result.lines = r.line_number();
    result.read_failed = r.read_failed();
    result.ended = r.read_failed() ? Ended::Failed : r.stopped() ? Ended::Stopped : Ended::Done;
    sink.end();
    return result;
}

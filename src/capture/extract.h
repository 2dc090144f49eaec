// The extraction of a capture file: reads it from top to bottom, hands every game screen that
// carries universe data to its section handler, which writes what it finds through the
// universe, and sends the numbered status listing to the sink handed in as it goes.
#pragma once
#include <string>
#include <string_view>

#include "capture/extract_result.h"
#include "capture/outlook.h"
#include "capture/reader.h"
#include "capture/source.h"
#include "capture/status_sink.h"
#include "database/universe.h"

// Extracts the named capture file into u, the listing going to sink. filter, when given,
// stands between the line source and the reader. The capture's layout is decided before it
// is read, by a look over the whole file (capture_outlook).
ExtractResult extract_file(const std::string& path, Universe& u, StatusSink& sink,
                           PieceFilter* filter = nullptr);
// The same with the outlook of the capture looked over before (by a caller that wanted its
// sector count first).
ExtractResult extract_file(const std::string& path, Universe& u, StatusSink& sink,
                           const CaptureOutlook& outlook, PieceFilter* filter = nullptr);

// The handler of a game screen's section: reads it from its first line (the reader's current
// line) and writes what it finds through the universe.
using SectionHandler = Ended (*)(CaptureReader& r, Universe& u);
// The handler of the section the line starts (its title, or the prompt of the computer's
// interrogation mode), or nullptr when it starts none.
SectionHandler section_for(std::string_view line);

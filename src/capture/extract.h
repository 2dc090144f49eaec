// The extraction of a capture file: reads it from top to bottom, hands every game screen that
// carries universe data to its section handler, which writes what it finds through the
// universe, and sends the numbered status listing to the sink handed in as it goes.
#pragma once
#include <string>

#include "capture/extract_result.h"
#include "capture/source.h"
#include "capture/status_sink.h"
#include "database/universe.h"

// Extracts the named capture file into u, the listing going to sink. filter, when given,
// stands between the line source and the reader.
ExtractResult extract_file(const std::string& path, Universe& u, StatusSink& sink,
                           PieceFilter* filter = nullptr);

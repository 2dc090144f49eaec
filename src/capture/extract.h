// The extract command of the Modify Database menu: reads a capture file from top to bottom,
// hands every game screen that carries universe data to its section handler, and prints the
// numbered status listing to the screen and into the log.
#pragma once
#include <cstdint>
#include <string>

// The menu command: asks for the capture file and extracts it; always 1 (the menu pauses).
uint16_t extract_command();
// How an extraction ended: the file read to its end (or until ESC), not opened, or ended by a
// read error (what was read before it is kept).
enum class ExtractOutcome : uint8_t { Read, OpenFailed, ReadFailed };
// Extracts the named capture file (the work of the command after its question).
ExtractOutcome extract_file(const std::string& path);

// A console without a terminal, for the developer tools that run the program's own code: text
// goes nowhere or into a transcript, a cursor is kept as a text screen would move it, and keys
// come from a script. When the script is used up every read answers Enter, so pauses pass; a
// program that goes on reading far beyond that is stuck in a loop, and the tool stops with a
// message and exit code 3 instead of hanging.
#pragma once
#include <cstddef>
#include <string>

#include "platform/console.h"

namespace quiet_console {

// Keys to answer with, one per byte; "\r" is Enter.
void keys(const std::string& script);
// Keys of the script not read yet.
size_t pending();
// Forgets the whole key script, read or not (a long-running caller that types keys again and
// again, such as a fuzz target, would otherwise keep every key it ever gave).
void forget_keys();
// Reads of Enter allowed after the script ran out; negative: no limit.
void set_overrun_limit(long reads);
// Rows of the text window (25 unless set); a large window keeps listings from pausing.
void set_rows(int rows);
// Keeps everything written in the transcript (off: written text is dropped).
void keep_transcript(bool on);
const std::string& transcript();

}  // namespace quiet_console

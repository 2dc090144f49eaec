// The one vocabulary of how work ended, for every layer: a computation, a report being written, a
// command of the menus. Values, never bare ints whose meaning depends on the function.
#pragma once
#include <cstdint>

// How a piece of work ended.
enum class Ended : uint8_t {
    Done,     // finished; what it returned is whole
    Stopped,  // the user stopped it (ESC, N at "More?", quit at a dialogue); what it returned is
              // what was done until then
    Failed,   // it could not be done; its result names why (a read error, a refused file)
};

// Writing a report line by line: go on with the next line, or stop (the user abandoned the
// report). Every writer of the screens answers so, and a stopped answer reads as true, so that a
// report leaves at once where one of its writes stopped: `if (report_write(line)) return ...`.
enum Flow : uint8_t {
    FLOW_GO_ON = 0,
    FLOW_STOP = 1,
};

// What a menu does after one of its commands: show itself again at once, or pause first so that
// the user can read what the command wrote.
enum class AfterCommand : uint8_t { Menu, Pause };

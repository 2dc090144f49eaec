// The one vocabulary of how work ended, for every layer: a computation, a report being written, a
// command of the menus. Values, never bare ints whose meaning depends on the function.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

// How a piece of work ended.
enum class Ended : uint8_t {
    Done,     // finished; what it returned is whole
    Stopped,  // the user stopped it (ESC, N at "More?", quit at a dialogue); what it returned is
              // what was done until then
    Failed,   // it could not be done; the message says why, in the user's words
};

// How an ending reads where it is shown.
inline const char* ended_name(Ended e) {
    switch (e) {
    case Ended::Done: return "done";
    case Ended::Stopped: return "stopped";
    case Ended::Failed: return "failed";
    }
    return "failed";
}

// An ending with the message the user is to see when there is one ("" for none).
struct Status {
    Ended ended = Ended::Done;
    std::string message;

    static Status done() { return {}; }
    static Status stopped() { return {Ended::Stopped, {}}; }
    static Status failed(std::string why) { return {Ended::Failed, std::move(why)}; }
    bool ok() const { return ended == Ended::Done; }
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

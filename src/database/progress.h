// Long work (dead-end determination, transwarp plans for many sectors) tells how far it got and
// asks whether to go on through this interface; the caller decides what that looks like (a bar
// on the screen and ESC, nothing at all in a batch run or a test).
#pragma once

class Progress {
public:
    virtual ~Progress() = default;
    // How far the work is, 0 to 100.
    virtual void show(int percentage) = 0;
    // True when the user asked to stop; the work then ends at once with what it has.
    virtual bool stop_wanted() = 0;
};

// Shows nothing and never stops.
class QuietProgress final : public Progress {
public:
    void show(int) override {}
    bool stop_wanted() override { return false; }
};

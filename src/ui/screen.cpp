/*
 * Keeps the pointer behind screen(): ScreenInUse redirects it and later restores the previous one,
 * so nested uses must end in reverse order and the state must outlive its use.
 */
#include "ui/screen.h"

#include "platform/console.h"

namespace {

const Configuration DefaultConfig{};
const RunPaths NoPaths{};

ScreenState* InUse = nullptr;

}  // namespace

ScreenState::ScreenState()
    : config(&DefaultConfig),
      paths(&NoPaths),
      universe(nullptr),
      seen_resizes(con_resize_count()) {}

ScreenState::ScreenState(const Configuration& config, const RunPaths& paths,
                         const Universe& universe)
    : config(&config), paths(&paths), universe(&universe), seen_resizes(con_resize_count()) {}

ScreenState::~ScreenState() {
    // A stream belonging to output has to end through atomic_commit, which puts the new file in
    // place; a plain fclose is for other streams.
    if (report_file && report_file == output.stream) atomic_commit(output);
    else if (report_file) std::fclose(report_file);
}

ScreenState& screen() {
    if (InUse) return *InUse;
    // Without a run, a screen of the defaults that lasts as long as the process.
    static ScreenState defaults;
    return defaults;
}

ScreenInUse::ScreenInUse(ScreenState& state) : previous_(InUse) { InUse = &state; }

ScreenInUse::~ScreenInUse() { InUse = previous_; }

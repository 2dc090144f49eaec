/*
 * Keeps two pointers that RunFiles aims at the caller's objects and later restores, so nested
 * loans must end in reverse order and the objects must outlive them.
 */
#include "ui/run_config.h"

namespace {

const Configuration Defaults{};
const RunPaths NoPaths{};
const Configuration* Lent = &Defaults;
const RunPaths* LentPaths = &NoPaths;

}  // namespace

const Configuration& run_config() { return *Lent; }
const RunPaths& run_paths() { return *LentPaths; }

RunFiles::RunFiles(const Configuration& config, const RunPaths& paths)
    : previous_config_(Lent), previous_paths_(LentPaths) {
    Lent = &config;
    LentPaths = &paths;
}

RunFiles::~RunFiles() {
    Lent = previous_config_;
    LentPaths = previous_paths_;
}

// What the kit reads of the run it serves: the configuration (hot keys, the log file's mode,
// the lines under DESQview) and the paths of the main Database's files (report and log headers,
// the log itself). The run lends its own for as long as it lasts (RunFiles); without one, the
// kit reads the defaults and no paths.
#pragma once
#include "database/config_file.h"
#include "database/dbfile.h"

const Configuration& run_config();
const RunPaths& run_paths();

class RunFiles {
public:
    RunFiles(const Configuration& config, const RunPaths& paths);
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

private:
    const Configuration* previous_config_;
    const RunPaths* previous_paths_;
};

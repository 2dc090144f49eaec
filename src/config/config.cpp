/*
 * Holds the run's settings in one Configuration: loading fills it, the setters change its block in
 * memory and mark it modified, and the write puts the block out. Loading has to come first, as it
 * sets the path the write uses. The write takes the configuration as const, so clearing the
 * modified mark is left to its caller.
 */
#include "config/config.h"

#include "platform/files.h"

namespace {

// The byte of the switch (one byte each, so a reference into the packed block is safe).
uint8_t& switch_byte(ConfigBlock& block, ConfigSwitch which) {
    switch (which) {
    case ConfigSwitch::HotKeys: return block.hot_keys;
    case ConfigSwitch::DirectWrites: return block.direct_writes;
    case ConfigSwitch::LogAppend: break;
    }
    return block.log_append;
}

}  // namespace

std::string config_file_path(const std::string& directory) {
    return upper_file_part(directory + "orbiteer.cfg");
}

ConfigReadResult load_configuration(Configuration& c) {
    c.modified = false;
    c.path = config_file_path(c.directory);
    const ConfigReadResult r = read_config_file(c.path);
    c.block = r.block;
    // With these two results no file was opened, so there is nothing to keep and backup stays as
    // it was.
    if (r.status != ConfigReadStatus::Missing && r.status != ConfigReadStatus::OpenFailed)
        c.backup = BACKUP_DUE;
    return r;
}

bool switch_on(const ConfigBlock& block, ConfigSwitch which) {
    switch (which) {
    case ConfigSwitch::HotKeys: return block.hot_keys != 0;
    case ConfigSwitch::DirectWrites: return block.direct_writes != 0;
    case ConfigSwitch::LogAppend: break;
    }
    return block.log_append != 0;
}

void toggle_switch(Configuration& c, ConfigSwitch which) {
    uint8_t& setting = switch_byte(c.block, which);
    // Any byte but 0 counts as on, so a stored 5 goes to 0 and the next call gives 1.
    setting = setting != 0 ? 0 : 1;
    c.modified = true;
}

bool set_dv_lines(Configuration& c, uint8_t lines) {
    if (lines == c.block.dv_lines) return false;
    c.block.dv_lines = lines;
    c.modified = true;
    return true;
}

void set_video(Configuration& c, int16_t driver, int16_t mode) {
    c.block.video_driver = driver;
    c.block.video_mode = mode;
    c.modified = true;
}

ConsoleEffect console_effect(const ConfigBlock& block, bool desqview) {
    ConsoleEffect effect;
    // Only one field is filled, so under DESQview direct_writes keeps its default false even when
    // the switch is on.
    if (desqview) effect.desqview_rows = block.dv_lines;
    else effect.direct_writes = switch_on(block, ConfigSwitch::DirectWrites);
    return effect;
}

WriteResult write_configuration(const Configuration& c) {
    return write_config_file(c.path, c.block, c.directory);
}

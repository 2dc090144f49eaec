// The user's settings: one 256-byte block, the same in memory and in the configuration file
// ORBITEER.CFG in the configuration directory, and the configuration of a run that holds it with
// the state of its file. This module reads and writes the file and returns what happened; the
// settings themselves are changed through config/, and the screens load the file at start-up,
// show the configuration menu and offer the block for saving, with the messages.
//
//   offset  size  field
//   0       8     "ORBITEER"
//   8       4     "CUS" and a NUL (not checked when read)
//   12      4     version, single precision, written as 1.1
//   16      60    reserved, kept as read
//   76      1     dv_lines: lines under DESQview, 1..50; 0 = Auto
//   77      1     reserved
//   78      1     direct_writes: 1 = direct, 0 = BIOS
//   79      1     hot_keys: 1 = enabled
//   80      2     video_driver (signed); 0 = Auto
//   82      2     video_mode (signed)
//   84      1     log_append: 1 = append, 0 = overwrite
//   85      171   reserved
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/dbfile.h"

#pragma pack(push, 1)
struct ConfigBlock {
    char magic[8];             //   0
    char type_tag[4];          //   8
    float version;             //  12
    uint8_t reserved_16[60];   //  16
    uint8_t dv_lines;          //  76
    uint8_t reserved_77;       //  77
    uint8_t direct_writes;     //  78
    uint8_t hot_keys;          //  79
    int16_t video_driver;      //  80
    int16_t video_mode;        //  82
    uint8_t log_append;        //  84
    uint8_t reserved_85[171];  //  85
};
#pragma pack(pop)
static_assert(sizeof(ConfigBlock) == 256);
static_assert(offsetof(ConfigBlock, type_tag) == 8);
static_assert(offsetof(ConfigBlock, version) == 12);
static_assert(offsetof(ConfigBlock, reserved_16) == 16);
static_assert(offsetof(ConfigBlock, dv_lines) == 76);
static_assert(offsetof(ConfigBlock, direct_writes) == 78);
static_assert(offsetof(ConfigBlock, hot_keys) == 79);
static_assert(offsetof(ConfigBlock, video_driver) == 80);
static_assert(offsetof(ConfigBlock, video_mode) == 82);
static_assert(offsetof(ConfigBlock, log_append) == 84);
static_assert(offsetof(ConfigBlock, reserved_85) == 85);

// Why the configuration file was not taken, or that it was.
enum class ConfigReadStatus : uint8_t {
    Loaded,
    Short,  // ended inside the block: what was read is kept, bytes_read of 256
    Missing,
    OpenFailed,    // error_number says why
    ShortVersion,  // ended before the version
    NotConfigFile,
    BadVersion,
};

// The block of a new configuration: the header with version 1.1, every setting and reserved
// byte 0.
ConfigBlock default_config_block();

struct ConfigReadResult {
    ConfigReadStatus status = ConfigReadStatus::Loaded;
    int error_number = 0;
    size_t bytes_read = 0;
    ConfigBlock block = default_config_block();  // the defaults with what was taken over them
};

// The configuration of one run: the block and the state of its file.
struct Configuration {
    ConfigBlock block = default_config_block();
    std::string directory;                 // directory of the configuration file, ends in '/'
    std::string path;                      // the file, once the start-up looked for it
    bool modified = false;                 // the block differs from the file
    BackupStatus backup = BACKUP_NOT_DUE;  // the first-save backup (".CFK") of this run
};

// Reads the file at path over the defaults, the version always 1.1; a refused file gives the
// defaults, a short one keeps what was read.
ConfigReadResult read_config_file(const std::string& path);
// Writes the block as a new file that replaces path once complete, making directory (the
// configuration directory) first when it is missing.
WriteResult write_config_file(const std::string& path, const ConfigBlock& block,
                              const std::string& directory);

// The user's settings: one 256-byte block, the same in memory and in the configuration file
// ORBITEER.CFG in the configuration directory. Loaded and applied at start-up (a missing or bad
// file leaves the defaults), changed through the configuration menu, and offered for saving
// when that menu is left and at the end of the run; the first save of a run keeps the old file
// as ORBITEER.CFK.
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

extern ConfigBlock Config;

// The path of the configuration file (set by load_config).
const std::string& config_path();
// Reads the configuration file; never stops the program.
void load_config();
// Puts the console settings of the block into effect.
void apply_config();
// Offers the changed block for saving: -1 nothing done, 0 saved, 3 failure.
int save_config();
// The configuration menu: 1 when leaving it attempted a save, else 0.
uint16_t config_menu();
// Resets the block to the defaults and forgets the file state.
void reset_config_state();

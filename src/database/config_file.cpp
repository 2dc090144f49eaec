/*
 * Holds the settings block and moves it between memory and disk as raw bytes. Reading sets the
 * defaults first and checks the header in a local block, so a refused file never reaches Config.
 * Writing creates ConfigDirectory, not the directory named in path, so the two must agree.
 */
#include "database/config_file.h"

#include <cerrno>
#include <cstring>

#include "platform/files.h"

ConfigBlock Config;
std::string ConfigDirectory;

void set_config_defaults() {
    std::memset(&Config, 0, sizeof Config);
    std::memcpy(Config.magic, "ORBITEER", 8);
    std::memcpy(Config.type_tag, "CUS", 4);
    Config.version = 1.1f;
}

ConfigReadResult read_config_file(const std::string& path) {
    ConfigReadResult result;
    set_config_defaults();
    if (!file_exists(path)) {
        result.status = ConfigReadStatus::Missing;
        return result;
    }
    char buffer[FILE_BUFFER_SIZE];
    FilePtr f(open_buffered(resolve_existing(path), "rb", buffer, sizeof buffer));
    if (!f) {
        result.status = ConfigReadStatus::OpenFailed;
        result.error_number = errno;
        return result;
    }
    ConfigBlock block;
    std::memset(&block, 0, sizeof block);
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    // These 16 bytes end with the version, so the checks below never look at a field that was not
    // read.
    if (std::fread(bytes, 1, 16, f.get()) != 16) {
        result.status = ConfigReadStatus::ShortVersion;
    } else if (std::memcmp(block.magic, "ORBITEER", 8) != 0) {
        result.status = ConfigReadStatus::NotConfigFile;
    } else if (float v = block.version; !(v >= 0.4f && v <= 1.1f)) {
        // The negated range test also refuses a NaN version, which fails both comparisons.
        result.status = ConfigReadStatus::BadVersion;
    } else {
        std::rewind(f.get());
        size_t got = std::fread(bytes, 1, sizeof block, f.get());
        // What was read is kept, the rest stays as the defaults have it.
        std::memcpy(&Config, bytes, got);
        // A 100-byte file replaces bytes 0 to 99 of Config and leaves 100 to 255 zero.
        if (got != sizeof block) {
            result.status = ConfigReadStatus::Short;
            result.bytes_read = got;
        }
    }
    // An accepted 0.4 file is held as 1.1 from here on.
    Config.version = 1.1f;
    return result;
}

WriteResult write_config_file(const std::string& path) {
    // The configuration directory is made when the file is first written.
    if (!make_directories(ConfigDirectory)) {
        WriteResult result;
        result.status = WriteStatus::OpenFailed;
        result.error_number = errno;
        return result;
    }
    return write_block_file(path, &Config, sizeof Config);
}

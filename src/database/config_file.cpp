/*
 * Reads and writes the settings as one raw 256-byte block. Reading starts from a default block and
 * lays the file's bytes over it only once the header has passed, so the caller gets a usable block
 * whatever the status says.
 */
#include "database/config_file.h"

#include <cerrno>
#include <cstring>

#include "platform/files.h"

ConfigBlock default_config_block() {
    ConfigBlock block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.magic, "ORBITEER", 8);
    std::memcpy(block.type_tag, "CUS", 4);
    block.version = 1.1f;
    return block;
}

ConfigReadResult read_config_file(const std::string& path) {
    ConfigReadResult result;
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
    // These 16 bytes reach exactly to the end of version, the last field the checks below need.
    if (std::fread(bytes, 1, 16, f.get()) != 16) {
        result.status = ConfigReadStatus::ShortVersion;
    } else if (std::memcmp(block.magic, "ORBITEER", 8) != 0) {
        result.status = ConfigReadStatus::NotConfigFile;
    } else if (float v = block.version; !(v >= 0.4f && v <= 1.1f)) {
        result.status = ConfigReadStatus::BadVersion;
    } else {
        std::rewind(f.get());
        size_t got = std::fread(bytes, 1, sizeof block, f.get());
        // What was read is kept, the rest stays as the defaults have it.
        std::memcpy(&result.block, bytes, got);
        // A file of 80 bytes, for example, supplies everything through hot_keys at offset 79,
        // while video_driver and what follows keep their default 0.
        if (got != sizeof block) {
            result.status = ConfigReadStatus::Short;
            result.bytes_read = got;
        }
    }
    // An accepted older version, such as 0.4, is raised here, so the block is saved under the
    // current one.
    result.block.version = 1.1f;
    return result;
}

WriteResult write_config_file(const std::string& path, const ConfigBlock& block,
                              const std::string& directory) {
    // The configuration directory is made when the file is first written.
    if (!make_directories(directory)) {
        // A directory that cannot be made is reported as a failed open, so callers handle one kind
        // of failure.
        WriteResult result;
        result.status = WriteStatus::OpenFailed;
        result.error_number = errno;
        return result;
    }
    return write_block_file(path, &block, sizeof block);
}

// Scratch directories and whole-file reads and writes for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it when the TempDir
// goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path()/name; the file need not exist.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// These throw std::runtime_error naming the path and the system error when the file cannot
// be read or written, so a test fails with the reason.
std::vector<uint8_t> read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string read_file_text(const std::string& path);
void write_file_text(const std::string& path, const std::string& text);

/*
 * Makes and removes scratch directories and moves whole files between disk and memory. The public
 * read and write functions are thin wrappers over read_all and write_all, which open files in
 * binary mode so that the bytes pass unchanged. Failures there and in the TempDir constructor end
 * in fail, which throws with the path and the text of errno.
 */
#include "support/test_dirs.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}

std::string read_all(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) fail("cannot open", path);
    std::string data;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, got);
    bool failed = std::ferror(in);
    std::fclose(in);
    if (failed) fail("cannot read", path);
    return data;
}

void write_all(const std::string& path, const void* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) fail("cannot create", path);
    // An empty vector may hand over a null pointer, so nothing is written for size 0; the file is
    // still created, or cut to nothing.
    bool failed = size != 0 && std::fwrite(data, 1, size, out) != size;
    // fclose flushes the buffered bytes, so a full disk may show up only here. It stands first in
    // the expression so that the file is closed even after a failed write.
    failed = std::fclose(out) != 0 || failed;
    if (failed) fail("cannot write", path);
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orbiteer-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) fail("cannot create directory", pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without a filesystem exception, which must
    // not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> read_file_bytes(const std::string& path) {
    std::string data = read_all(path);
    return std::vector<uint8_t>(data.begin(), data.end());
}

void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    write_all(path, bytes.data(), bytes.size());
}

std::string read_file_text(const std::string& path) { return read_all(path); }

void write_file_text(const std::string& path, const std::string& text) {
    write_all(path, text.data(), text.size());
}

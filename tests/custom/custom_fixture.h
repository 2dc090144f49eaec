// Custom report sets built in code for the tests, and a session on a database whose custom
// reports file the test writes beside it.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "custom/report_set.h"
#include "support/program_run.h"
#include "support/test_dirs.h"

namespace custom_fixture {

// A set as the program writes it with no report defined.
inline CustomReportSet empty_set() {
    CustomReportSet set;
    std::memset(&set, 0, sizeof set);
    std::memcpy(set.header.magic, "ORBITEER", 8);
    std::memcpy(set.header.type_tag, "CUS", 4);
    set.header.version = 1.1f;
    return set;
}

inline std::vector<uint8_t> bytes_of(const CustomReportSet& set) {
    const auto* p = reinterpret_cast<const uint8_t*>(&set);
    return std::vector<uint8_t>(p, p + sizeof set);
}

inline CustomReportSet set_of(const std::vector<uint8_t>& bytes) {
    CustomReportSet set;
    std::memset(&set, 0, sizeof set);
    std::memcpy(&set, bytes.data(), std::min(bytes.size(), sizeof set));
    return set;
}

inline void set_title(CustomReport& report, const char* title) {
    std::memset(report.title, 0, sizeof report.title);
    std::strncpy(report.title, title, sizeof report.title - 1);
}

// A session on DB.DAT (a fresh image with the given ship flags), started with the keys that
// follow the start-up pause.
struct CustomSession : ProgramRun {
    explicit CustomSession(uint16_t ship_flags = 0) {
        Database image = fresh_image();
        image.header.ship_flags = ship_flags;
        write_file_bytes(work.file("DB.DAT"), database_file_bytes(image));
    }
    void write_reports(const CustomReportSet& set, const char* name = "DB.CUS") {
        write_file_bytes(work.file(name), bytes_of(set));
    }
    CustomReportSet saved_reports(const char* name = "DB.CUS") const {
        return set_of(read_file_bytes(work.file(name)));
    }
    int run_keys(const std::string& keys) { return run({"db"}, "\r" + keys); }
};

// Each answer followed by Enter (hot keys are off); "" takes the default.
inline std::string answers(const std::vector<std::string>& list) {
    std::string keys;
    for (const std::string& a : list) keys += a + "\r";
    return keys;
}

inline bool has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

}  // namespace custom_fixture

// Checks every #include under src/ against the order of layers written in src/LAYERS.
//   check_layers SOURCE_DIR     (the folder holding src/)
// A file of layer L may include headers of L and of the layers named on L's line. Outside
// src/platform/ an include in angle brackets must be a standard C++ header: system headers
// (POSIX, ncurses) belong to the platform alone. Every wrong include is printed as
// file:line, the include and the rule it breaks. Exit code 0: every include is allowed;
// 1: some are not; 2: the check could not run (usage, src/LAYERS unreadable or inconsistent).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The only layer that may include system headers.
constexpr std::string_view kSystemLayer = "platform";

// The headers of the C++20 standard library, with the <cxxx> forms of the C library.
// clang-format off
const std::set<std::string_view> kStandardHeaders = {
    "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "charconv", "chrono",
    "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine", "deque",
    "exception", "execution", "filesystem", "format", "forward_list", "fstream", "functional",
    "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator",
    "latch", "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new",
    "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio", "regex",
    "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span", "sstream",
    "stack", "stdexcept", "stop_token", "streambuf", "string", "string_view", "strstream",
    "syncstream", "system_error", "thread", "tuple", "type_traits", "typeindex", "typeinfo",
    "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector", "version",
    "cassert", "cctype", "cerrno", "cfenv", "cfloat", "cinttypes", "climits", "clocale", "cmath",
    "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring",
    "ctime", "cuchar", "cwchar", "cwctype",
};
// clang-format on

struct Layer {
    std::string name;
    std::vector<std::string> lower;  // as written, for the messages
    std::set<std::string> allowed;   // itself and its lower layers
};

struct Layers {
    std::vector<Layer> list;  // lowest first
    std::map<std::string, size_t, std::less<>> index;

    const Layer* find(std::string_view name) const {
        auto it = index.find(name);
        return it == index.end() ? nullptr : &list[it->second];
    }
};

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads `name: lower lower ...` lines; '#' starts a comment, commas may separate names.
// Prints what is wrong and returns nothing when the file cannot be used.
std::optional<Layers> read_layers(const fs::path& file, const std::string& shown) {
    std::ifstream in(file);
    if (!in) {
        std::printf("%s: cannot be read\n", shown.c_str());
        return std::nullopt;
    }
    Layers layers;
    bool ok = true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::replace(line.begin(), line.end(), ',', ' ');
        const size_t colon = line.find(':');
        std::istringstream head(line.substr(0, colon));
        std::string name, extra;
        head >> name >> extra;
        if (colon == std::string::npos) {
            if (!name.empty()) {
                std::printf("%s:%d: expected `layer: lower layers...`\n", shown.c_str(), number);
                ok = false;
            }
            continue;
        }
        if (name.empty() || !extra.empty() ||
            !std::all_of(name.begin(), name.end(), is_name_char)) {
            std::printf("%s:%d: expected one folder name before ':'\n", shown.c_str(), number);
            ok = false;
            continue;
        }
        if (layers.find(name)) {
            std::printf("%s:%d: %s is listed twice\n", shown.c_str(), number, name.c_str());
            ok = false;
            continue;
        }
        Layer layer{name, {}, {name}};
        std::istringstream rest(line.substr(colon + 1));
        for (std::string lower; rest >> lower;) {
            if (!layers.find(lower)) {
                // Naming only layers above keeps the order free of cycles.
                std::printf("%s:%d: %s names %s, which is not a layer listed above it\n",
                            shown.c_str(), number, name.c_str(), lower.c_str());
                ok = false;
                continue;
            }
            layer.lower.push_back(lower);
            layer.allowed.insert(lower);
        }
        layers.index.emplace(name, layers.list.size());
        layers.list.push_back(std::move(layer));
    }
    if (ok && layers.list.empty()) {
        std::printf("%s: lists no layer\n", shown.c_str());
        ok = false;
    }
    if (ok && !layers.find(kSystemLayer)) {
        std::printf("%s: lists no %s layer\n", shown.c_str(), std::string(kSystemLayer).c_str());
        ok = false;
    }
    if (!ok) return std::nullopt;
    return layers;
}

std::string rule(const Layer& layer) {
    std::string text = layer.name + " may use: ";
    if (layer.lower.empty()) return text + "no other layer";
    for (size_t i = 0; i < layer.lower.size(); ++i) text += (i ? ", " : "") + layer.lower[i];
    return text;
}

// Follows comments and raw string literals from line to line, so that an #include inside
// them is not taken for one and a "/*" inside a string does not start a comment.
class Scanner {
public:
    // True when the line starts outside any comment or literal.
    bool at_code() const { return !in_comment_ && raw_end_.empty(); }

    void scan(const std::string& line) {
        size_t i = 0;
        while (i < line.size()) {
            if (in_comment_) {
                const size_t end = line.find("*/", i);
                if (end == std::string::npos) return;
                in_comment_ = false;
                i = end + 2;
            } else if (!raw_end_.empty()) {
                const size_t end = line.find(raw_end_, i);
                if (end == std::string::npos) return;
                i = end + raw_end_.size();
                raw_end_.clear();
            } else if (line.compare(i, 2, "//") == 0) {
                return;
            } else if (line.compare(i, 2, "/*") == 0) {
                in_comment_ = true;
                i += 2;
            } else if (line[i] == 'R' && i + 1 < line.size() && line[i + 1] == '"' &&
                       (i == 0 || !is_name_char(line[i - 1]) || line[i - 1] == 'u' ||
                        line[i - 1] == 'U' || line[i - 1] == 'L' || line[i - 1] == '8')) {
                const size_t open = line.find('(', i + 2);
                if (open == std::string::npos) return;
                raw_end_ = ")" + line.substr(i + 2, open - i - 2) + "\"";
                i = open + 1;
            } else if (line[i] == '\'' && i > 0 && is_name_char(line[i - 1])) {
                ++i;  // a digit separator, as in 1'000
            } else if (line[i] == '"' || line[i] == '\'') {
                const char quote = line[i++];
                while (i < line.size() && line[i] != quote) i += line[i] == '\\' ? 2 : 1;
                ++i;
            } else {
                ++i;
            }
        }
    }

private:
    bool in_comment_ = false;
    std::string raw_end_;  // what closes the raw string literal being read
};

struct Include {
    char open;         // '"' or '<'; '?' for a form that is not understood
    std::string name;  // between the delimiters; for '?' what follows #include
};

// The include named by a line that is an #include directive.
std::optional<Include> parse_include(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    i += 7;
    if (i < line.size() && is_name_char(line[i])) return std::nullopt;  // include_next, ...
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return Include{'?', ""};
    const char close = line[i] == '"' ? '"' : line[i] == '<' ? '>' : 0;
    const size_t end = close ? line.find(close, i + 1) : std::string::npos;
    if (end == std::string::npos) return Include{'?', line.substr(i)};
    return Include{line[i], line.substr(i + 1, end - i - 1)};
}

bool is_source(const fs::path& file) {
    static const std::set<std::string> kExtensions = {".h",   ".hpp", ".hh", ".inc",
                                                      ".ipp", ".cpp", ".cc", ".cxx"};
    return kExtensions.count(file.extension().string()) != 0;
}

class Checker {
public:
    Checker(fs::path root, fs::path src, Layers layers)
        : root_(std::move(root)), src_(std::move(src)), layers_(std::move(layers)) {}

    // Every folder directly in src/ must be a layer and every layer a folder.
    void check_folders() {
        std::set<std::string> folders;
        for (const auto& entry : fs::directory_iterator(src_)) {
            if (!entry.is_directory()) continue;
            const std::string name = entry.path().filename().string();
            folders.insert(name);
            if (!layers_.find(name)) {
                std::printf("%s/: not a layer of %s\n", shown(entry.path()).c_str(),
                            shown(src_ / "LAYERS").c_str());
                ++wrong_folders_;
            }
        }
        for (const Layer& layer : layers_.list) {
            if (!folders.count(layer.name)) {
                std::printf("%s: %s has no folder %s/\n", shown(src_ / "LAYERS").c_str(),
                            layer.name.c_str(), shown(src_ / layer.name).c_str());
                ++wrong_folders_;
            }
        }
    }

    void check_tree() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(src_)) {
            if (entry.is_regular_file() && is_source(entry.path())) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) check_file(file);
        files_ = files.size();
    }

    int report() const {
        if (wrong_ == 0 && wrong_folders_ == 0) {
            std::printf("layers: %zu files in %zu layers include only what %s allows\n", files_,
                        layers_.list.size(), shown(src_ / "LAYERS").c_str());
            return 0;
        }
        std::printf("layers: %zu wrong includes in %zu of %zu files", wrong_, wrong_files_.size(),
                    files_);
        if (wrong_folders_) std::printf(", %zu folders not as listed", wrong_folders_);
        std::printf("\n");
        return 1;
    }

private:
    std::string shown(const fs::path& path) const {
        const fs::path rel = path.lexically_relative(root_);
        return (rel.empty() ? path : rel).generic_string();
    }

    // The layer a file under src/ belongs to: its first folder, or the top layer for the
    // files directly in src/. Nothing for a path outside src/.
    std::optional<std::string> layer_of(const fs::path& path) const {
        const fs::path rel = path.lexically_normal().lexically_relative(src_);
        if (rel.empty() || *rel.begin() == "..") return std::nullopt;
        if (std::distance(rel.begin(), rel.end()) == 1) return layers_.list.back().name;
        return rel.begin()->string();
    }

    // Where the compiler finds a quoted include: beside the including file, then in src/.
    fs::path resolve(const fs::path& file, const std::string& name) const {
        const fs::path beside = (file.parent_path() / name).lexically_normal();
        if (fs::exists(beside)) return beside;
        const fs::path in_src = (src_ / name).lexically_normal();
        if (fs::exists(in_src)) return in_src;
        return name.find('/') == std::string::npos ? beside : in_src;
    }

    void fail(const fs::path& file, int line, const Include& include, const std::string& why) {
        const std::string text = include.open == '"'   ? "\"" + include.name + "\""
                                 : include.open == '<' ? "<" + include.name + ">"
                                                       : include.name;
        std::printf("%s:%d: #include %s: %s\n", shown(file).c_str(), line, text.c_str(),
                    why.c_str());
        ++wrong_;
        wrong_files_.insert(file);
    }

    void check_file(const fs::path& file) {
        const Layer* layer = layers_.find(layer_of(file).value_or(""));
        if (!layer) return;  // a folder that is not a layer, reported by check_folders()
        std::ifstream in(file);
        Scanner scanner;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const bool code = scanner.at_code();
            scanner.scan(line);
            if (!code) continue;
            const std::optional<Include> include = parse_include(line);
            if (include) check_include(file, number, *layer, *include);
        }
    }

    void check_include(const fs::path& file, int line, const Layer& layer, const Include& include) {
        if (include.open == '?') {
            fail(file, line, include, "neither \"header\" nor <header>, so it cannot be checked");
            return;
        }
        // A project header written in angle brackets follows the rule of quoted ones.
        const bool project =
            include.open == '"' || (layers_.find(include.name.substr(0, include.name.find('/'))) &&
                                    fs::exists(src_ / include.name));
        if (!project) {
            if (layer.name != kSystemLayer && !kStandardHeaders.count(include.name)) {
                fail(file, line, include,
                     "not a standard C++ header; only " + std::string(kSystemLayer) +
                         " may include system headers");
            }
            return;
        }
        const std::optional<std::string> target = layer_of(resolve(file, include.name));
        if (!target) {
            fail(file, line, include, "outside src/; " + rule(layer));
        } else if (!layers_.find(*target)) {
            fail(file, line, include,
                 *target + " is not a layer of " + shown(src_ / "LAYERS") + "; " + rule(layer));
        } else if (!layer.allowed.count(*target)) {
            fail(file, line, include, rule(layer));
        }
    }

    fs::path root_;
    fs::path src_;
    Layers layers_;
    size_t files_ = 0;
    size_t wrong_ = 0;
    size_t wrong_folders_ = 0;
    std::set<fs::path> wrong_files_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_layers SOURCE_DIR (the folder holding src/)\n");
        return 2;
    }
    fs::path root = fs::absolute(argv[1]).lexically_normal();
    if (!root.has_filename()) root = root.parent_path();  // "dir/" names dir
    const fs::path src = root / "src";
    if (!fs::is_directory(src)) {
        std::printf("%s: no folder src/\n", root.generic_string().c_str());
        return 2;
    }
    std::optional<Layers> layers = read_layers(src / "LAYERS", "src/LAYERS");
    if (!layers) return 2;
    Checker checker(root, src, std::move(*layers));
    checker.check_folders();
    checker.check_tree();
    return checker.report();
}

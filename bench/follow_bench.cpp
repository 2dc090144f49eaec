// The live capture's speed: runs the program's `--follow` on a scratch capture, as a script
// would, appends a whole sector listing (1000 sectors) to the capture in one write, as a
// terminal program does when the game prints it, and times how long the follow takes to read
// it (its listing line "Sector processing complete" on standard output) and to save it (the
// line "Saved NAME.DAT." after it), over a number of rounds. Prints the median and the worst
// beside the goals (read within 100 ms, saved within 1 s). Not a test: it asserts nothing.
//
//   orbiteer_follow_bench [--rounds N] [--program PATH]
//
// PATH is the orbiteer program to run (by default the one beside this benchmark).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A listing of every sector of a ring, after the computer's prompt; each round's differs from
// the one before (the ring goes on by one or by two), so that each changes the database.
std::string listing(int round) {
    const int step = round % 2 + 1;
    std::string text = "Computer command [TL=00:00:00]:[1] (?=Help)? I\n: \n";
    char line[32];
    for (int s = 1; s <= 1000; ++s) {
        std::snprintf(line, sizeof line, "%4d %4d %4d\n", s, (s + 999 - step) % 1000 + 1,
                      (s - 1 + step) % 1000 + 1);
        text += line;
    }
    return text + "\n";
}

void append(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != ssize_t(text.size())) {
        std::perror("append");
        std::exit(1);
    }
    ::close(fd);
}

// Reads the child's standard output line by line until a line holds text.
class Lines {
public:
    explicit Lines(int fd) : fd_(fd) {}
    bool wait_for(const char* text) {
        for (;;) {
            size_t end;
            while ((end = pending_.find('\n')) != std::string::npos) {
                const std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                if (line.find(text) != std::string::npos) return true;
            }
            // Ten seconds without a word: the follow is stuck.
            struct pollfd ready = {fd_, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0) return false;
            char block[4096];
            const ssize_t got = ::read(fd_, block, sizeof block);
            if (got <= 0) return false;
            pending_.append(block, size_t(got));
        }
    }

private:
    int fd_;
    std::string pending_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 10;
    std::string program = (std::filesystem::absolute(argv[0]).parent_path() / "orbiteer").string();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) program = argv[++i];
        else {
            std::fprintf(stderr, "usage: orbiteer_follow_bench [--rounds N] [--program PATH]\n");
            return 2;
        }
    }
    char dir_template[] = "/tmp/orbiteer-follow-bench-XXXXXX";
    const char* dir = ::mkdtemp(dir_template);
    if (!dir) return 1;
    const std::string capture = std::string(dir) + "/CAPTURE.TXT";
    std::FILE* f = std::fopen(capture.c_str(), "w");
    if (!f) return 1;
    std::fclose(f);

    int out[2];
    if (::pipe(out) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (::chdir(dir) != 0) _exit(1);
        ::setenv("XDG_CONFIG_HOME", dir, 1);
        ::execl(program.c_str(), program.c_str(), "--follow", "CAPTURE.TXT", "--create", "BENCH",
                static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(out[1]);
    Lines lines(out[0]);
    if (!lines.wait_for("------")) {
        std::fprintf(stderr, "the follow did not start (%s)\n", program.c_str());
        return 1;
    }
    std::vector<double> read_ms, saved_ms;
    for (int r = 0; r < rounds; ++r) {
        // A second between rounds: the saves of one round are over before the next.
        ::usleep(1100 * 1000);
        const Clock::time_point start = Clock::now();
        append(capture, listing(r));
        if (!lines.wait_for("Sector processing complete")) break;
        const Clock::time_point read = Clock::now();
        // The save after the listing's end (a listing read in pieces may be saved in part
        // before it).
        if (!lines.wait_for("Saved BENCH.DAT.")) {
            std::fprintf(stderr, "round %d was not saved\n", r + 1);
            break;
        }
        const Clock::time_point saved = Clock::now();
        read_ms.push_back(ms_between(start, read));
        saved_ms.push_back(ms_between(start, saved));
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::remove_all(dir);

    std::printf("A 1000-sector listing appended to a followed capture, %zu rounds:\n",
                read_ms.size());
    std::printf("  %-8s %10s %10s %10s\n", "", "median", "worst", "goal");
    std::printf("  %-8s %8.1f ms %7.1f ms %7s ms\n", "read", median(read_ms),
                read_ms.empty() ? 0 : *std::max_element(read_ms.begin(), read_ms.end()), "100");
    std::printf("  %-8s %8.1f ms %7.1f ms %7s ms\n", "saved", median(saved_ms),
                saved_ms.empty() ? 0 : *std::max_element(saved_ms.begin(), saved_ms.end()), "1000");
    return read_ms.size() == size_t(rounds) ? 0 : 1;
}

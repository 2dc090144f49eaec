/*
 * Turns a picture into sixel text and finds out whether the terminal can show it. da1_ask sends
 * the request and collects the raw answer, da1_has_sixel reads the attributes out of it, and
 * sixel_fits compares the sizes. sixel_encode depends on none of these; it builds the whole
 * sequence in memory, band by band and colour by colour.
 */
#include "platform/sixel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// One colour's run of sixels: "!n" and the character for runs longer than three.
void put_run(std::string& out, char sixel, int count) {
    // At three the short form "!3~" is no shorter than "~~~"; from four on it saves space. A count
    // of 0 adds nothing.
    if (count > 3) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(size_t(count), sixel);
    }
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        // An interrupted write is repeated, and a partial one continues with the remaining bytes.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

std::string sixel_encode(const SurfacePicture& picture) {
    std::string out = "\033Pq";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "\"1;1;%d;%d", picture.width, picture.height);
    out += buffer;
    for (int i = 0; i < SURFACE_COLOR_COUNT; ++i) {
        const SurfaceRgb& rgb = SURFACE_PALETTE[i];
        // Sixel colours are percentages, and adding 127 rounds to the nearest: 170 gives 17127 /
        // 255 = 67, and 255 gives 100.
        std::snprintf(buffer, sizeof buffer, "#%d;2;%d;%d;%d", i, (rgb.r * 100 + 127) / 255,
                      (rgb.g * 100 + 127) / 255, (rgb.b * 100 + 127) / 255);
        out += buffer;
    }
    // When the pixel count does not match the size, no band is written and the result holds just
    // the header and palette.
    const bool whole = picture.width > 0 && picture.height > 0 &&
                       picture.pixels.size() == size_t(picture.width) * size_t(picture.height);
    for (int top = 0; whole && top < picture.height; top += 6) {
        // Which colours this band of six rows uses; pixels of no palette colour stay black.
        bool used[SURFACE_COLOR_COUNT] = {};
        for (int y = top; y < top + 6 && y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                int c = picture.at(x, y);
                used[c < SURFACE_COLOR_COUNT ? c : 0] = true;
            }
        bool first = true;
        for (int c = 0; c < SURFACE_COLOR_COUNT; ++c) {
            if (!used[c]) continue;
            if (!first) out += '$';  // back to the band's first column for the next colour
            first = false;
            out += '#';
            out += std::to_string(c);
            // 0 is no sixel character, so the first column always starts a new run.
            char run = 0;
            int count = 0, blanks = 0;
            for (int x = 0; x < picture.width; ++x) {
                int bits = 0;
                for (int k = 0; k < 6 && top + k < picture.height; ++k) {
                    int p = picture.at(x, top + k);
                    // Must map colours outside the palette to 0 just as the scan for used does, or
                    // such pixels would be missed.
                    if ((p < SURFACE_COLOR_COUNT ? p : 0) == c) bits |= 1 << k;
                }
                // Bit 0 is the top row of the band, and 0 to 63 map to '?' to '~'. Pixels in rows
                // 0 and 2 give 1 + 4 = 5, which is 'D'.
                char sixel = char('?' + bits);
                if (sixel == run) {
                    ++count;
                    continue;
                }
                if (count > 0) {
                    if (run == '?') blanks += count;
                    else {
                        put_run(out, '?', blanks);
                        blanks = 0;
                        put_run(out, run, count);
                    }
                }
                run = sixel;
                count = 1;
            }
            if (count > 0 && run != '?') {
                put_run(out, '?', blanks);
                put_run(out, run, count);
            }
        }
        out += '-';  // the next band
    }
    out += "\033\\";
    return out;
}

// In "ESC[?62;4;6c" 62 is at index 0 and 4 at index 1, so the answer is true. "ESC[?4c" is false,
// because its 4 is the class.
bool da1_has_sixel(const std::string& answer) {
    size_t start = answer.find("\033[?");
    if (start == std::string::npos) return false;
    size_t end = answer.find('c', start);
    if (end == std::string::npos) return false;
    // The first number is the terminal's class; the attributes follow it.
    int index = 0, value = -1;
    for (size_t i = start + 3; i <= end; ++i) {
        char ch = answer[i];
        if (ch >= '0' && ch <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (ch - '0');
            // Stops a long row of digits before value can overflow.
            if (value > 100000) return false;
        } else if (ch == ';' || ch == 'c') {
            if (index > 0 && value == 4) return true;
            ++index;
            value = -1;
        } else {
            return false;
        }
    }
    return false;
}

bool sixel_fits(int x_pixels, int y_pixels, int rows, int width, int height) {
    if (x_pixels <= 0 || y_pixels <= 0 || rows <= 0) return true;
    // Rounded up, so the text line is not underestimated: 1000 pixels in 24 rows give 1023 / 24 =
    // 42, leaving 958 for the picture.
    const int row_height = (y_pixels + rows - 1) / rows;
    return x_pixels >= width && y_pixels - row_height >= height;
}

// The answer ends in 'c' without a newline, so a terminal on in_fd must not be in line mode. Other
// input that arrives meanwhile, such as typed keys, is consumed into answer as well.
bool da1_ask(int in_fd, int out_fd, int timeout_ms, std::string& answer) {
    answer.clear();
    if (!write_all(out_fd, "\033[c", 3)) return false;
    using Clock = std::chrono::steady_clock;
    // One fixed end time, so interrupted waits and answers arriving in pieces do not prolong the
    // total.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{in_fd, POLLIN, 0};
        int ready = poll(&waiting, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[64];
        ssize_t n = read(in_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        answer.append(buffer, size_t(n));
        size_t start = answer.find("\033[?");
        // Searched in all the text so far, since the answer may be split over several reads.
        if (start != std::string::npos && answer.find('c', start) != std::string::npos) return true;
        if (answer.size() > 256) return false;  // no answer of this form
    }
}

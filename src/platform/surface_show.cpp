// The showing half of the surface: a picture goes into the terminal as sixels when the terminal
// says it can show them, else into a window of its own (SDL) when a display is open, else into
// a PNG file whose name the text screen gives. The keys that end a picture are read from the
// terminal in every case, and from the window too while one is open.
#include <SDL.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/sixel.h"
#include "platform/surface.h"
#include "platform/surface_internal.h"

namespace {

// How long a terminal may take to say what it can do. Terminals answer at once; the wait is
// long enough for a slow remote line, whose late answer would otherwise arrive as keys.
constexpr int DA1_TIMEOUT_MS = 1000;
// The file of the file presenter, rewritten for every picture, and the names of the copies
// saved with "P", both in the current directory.
constexpr const char* SHOWN_FILE = "MAP.PNG";
constexpr const char* COPY_FORMAT = "MAP%04d.PNG";
constexpr int COPY_LIMIT = 9999;

SurfacePresenter Wanted = SurfacePresenter::Auto;
SurfacePresenter Chosen = SurfacePresenter::Auto;
int TerminalSixel = -1;  // the terminal's answer: -1 not asked yet, 0 no sixels, 1 sixels
std::vector<SurfacePicture> Shown;
std::vector<std::string> Saved;

bool VideoStarted = false;
SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;

std::string current_directory() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return ".";
    return buffer;
}

std::string in_current_directory(const std::string& name) {
    std::string dir = current_directory();
    return dir == "/" ? dir + name : dir + "/" + name;
}

// The presenter the user asked for in ORBITEER_MAP_DISPLAY (terminal, window or file), if any.
SurfacePresenter asked_presenter() {
    const char* asked = std::getenv("ORBITEER_MAP_DISPLAY");
    if (asked == nullptr) return SurfacePresenter::Auto;
    if (std::strcmp(asked, "terminal") == 0) return SurfacePresenter::Terminal;
    if (std::strcmp(asked, "window") == 0) return SurfacePresenter::Window;
    if (std::strcmp(asked, "file") == 0) return SurfacePresenter::File;
    return SurfacePresenter::Auto;
}

// Asks the terminal once in a run whether it shows sixels; false without a terminal.
bool terminal_shows_sixels() {
    if (TerminalSixel >= 0) return TerminalSixel == 1;
    int in_fd = -1, out_fd = -1;
    if (!con_lend_terminal(in_fd, out_fd)) return false;
    std::string answer;
    TerminalSixel = da1_ask(in_fd, out_fd, DA1_TIMEOUT_MS, answer) && da1_has_sixel(answer);
    con_take_back_terminal();
    return TerminalSixel == 1;
}

// Whether the terminal's window holds a whole picture and the line below it, as far as the
// terminal tells its size in pixels; a picture taller than the window would scroll its top
// away.
bool terminal_holds_picture() {
    int in_fd = -1, out_fd = -1;
    if (!con_lend_terminal(in_fd, out_fd)) return false;
    winsize size{};
    bool known = ioctl(out_fd, TIOCGWINSZ, &size) == 0;
    con_take_back_terminal();
    return !known ||
           sixel_fits(size.ws_xpixel, size.ws_ypixel, size.ws_row, SURFACE_WIDTH, SURFACE_HEIGHT);
}

bool has_terminal() {
    int in_fd = -1, out_fd = -1;
    if (!con_lend_terminal(in_fd, out_fd)) return false;
    con_take_back_terminal();
    return true;
}

bool display_named() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Starts SDL's video (leaving the signals to the console); false with SDL's reason.
bool start_video(std::string& reason) {
    if (VideoStarted) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    VideoStarted = true;
    return true;
}

void close_window() {
    if (Texture != nullptr) SDL_DestroyTexture(Texture);
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Texture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

void stop_video() {
    close_window();
    if (VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    VideoStarted = false;
}

// Opens the window of the pictures, or finds it open; false with SDL's reason.
bool open_window(std::string& reason) {
    if (Window != nullptr) {
        SDL_ShowWindow(Window);
        SDL_RaiseWindow(Window);
        return true;
    }
    if (!start_video(reason)) return false;
    Window = SDL_CreateWindow("ORBITEER", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              SURFACE_WIDTH, SURFACE_HEIGHT, SDL_WINDOW_SHOWN);
    if (Window != nullptr) Renderer = SDL_CreateRenderer(Window, -1, 0);
    if (Renderer == nullptr && Window != nullptr)
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (Renderer != nullptr)
        Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    SURFACE_WIDTH, SURFACE_HEIGHT);
    if (Texture == nullptr) {
        reason = SDL_GetError();
        close_window();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

void present(const SurfacePicture& picture) {
    std::vector<uint32_t> argb(picture.pixels.size());
    for (size_t i = 0; i < argb.size(); ++i) {
        int c = picture.pixels[i];
        const SurfaceRgb& rgb = SURFACE_PALETTE[c < SURFACE_COLOR_COUNT ? c : 0];
        argb[i] = 0xFF000000u | uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b;
    }
    SDL_UpdateTexture(Texture, nullptr, argb.data(), picture.width * 4);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
}

// A key of the window as a console code: Enter 13, characters as typed; -1 for none.
int window_key(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
            return KEY_CODE_ENTER;
        return -1;
    case SDL_TEXTINPUT: {
        unsigned char ch = static_cast<unsigned char>(event.text.text[0]);
        return ch >= 0x20 && ch < 0x7F && event.text.text[1] == '\0' ? ch : -1;
    }
    case SDL_QUIT: return KEY_CODE_ENTER;
    case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE ? KEY_CODE_ENTER : -1;
    default: return -1;
    }
}

bool is_one_of(int key, const char* keys) {
    if (key <= 0 || key > 0xFF) return false;
    for (const char* k = keys; *k; ++k)
        if (std::toupper(static_cast<unsigned char>(*k)) == std::toupper(key)) return true;
    return false;
}

// Saves the picture as the first free MAPnnnn.PNG of the current directory: its full name, or
// "" with the reason.
std::string save_copy(const SurfacePicture& picture, std::string& reason) {
    for (int n = 1; n <= COPY_LIMIT; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, COPY_FORMAT, n);
        std::string path = in_current_directory(name);
        if (file_exists(path)) continue;
        if (surf_write_picture_png(picture, path) != SURF_OK) {
            reason = surf_error_text(surf_result());
            return "";
        }
        Saved.push_back(path);
        return path;
    }
    reason = "every name from MAP0001.PNG to MAP9999.PNG is taken";
    return "";
}

// What a key does while a picture is shown: the upper-cased key when it ends the picture,
// -1 when the picture stays (after "P" has saved it and `tell` has said where).
template <typename Tell>
int take_key(int key, const char* keys, const SurfacePicture& picture, Tell tell) {
    if (key == KEY_CODE_BREAK) return key;
    if (is_one_of(key, keys)) return key == KEY_CODE_ENTER ? key : std::toupper(key);
    if (key == 'p' || key == 'P') {
        std::string reason;
        std::string path = save_copy(picture, reason);
        tell(path.empty() ? "The picture was not saved: " + reason : "Saved as " + path);
    }
    return -1;
}

// The keys read from the console until one ends the picture.
template <typename Tell>
int console_keys(const char* keys, const SurfacePicture& picture, Tell tell) {
    for (;;) {
        int key = take_key(con_read_key(), keys, picture, tell);
        if (key >= 0) return key;
    }
}

void write_out(int fd, const std::string& text) {
    const char* data = text.data();
    size_t size = text.size();
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

// Text for the terminal itself: control characters (from a folder's name, say) are shown as
// "?", so that nothing but the picture can steer the terminal.
std::string harmless(const std::string& text) {
    std::string out = text;
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
    return out;
}

int show_in_terminal(const char* keys, const char* prompt, const SurfacePicture& picture) {
    int in_fd = -1, out_fd = -1;
    if (!con_lend_terminal(in_fd, out_fd)) return -1;
    auto draw = [&] {
        write_out(out_fd, "\033[H\033[2J" + sixel_encode(picture) + "\r\n" + harmless(prompt) +
                              "  (P saves it as a PNG file)");
    };
    draw();
    auto tell = [&](const std::string& what) { write_out(out_fd, "\r\n" + harmless(what)); };
    int key = -1;
    while (key < 0) {
        int read = con_read_key();
        if (read == 0) {
            draw();  // the window changed its size: the picture again
            continue;
        }
        key = take_key(read, keys, picture, tell);
    }
    con_take_back_terminal();
    return key;
}

// What the text screen says while a picture is shown elsewhere: where, and the keys.
void tell_keys(const char* prompt) {
    con_text_color(LIGHTGREEN);
    con_printf("\r\n%s\r\n", prompt);
    con_text_color(LIGHTGRAY);
    con_write("P saves a copy of the picture as a PNG file.\r\n");
}

int show_in_window(const char* keys, const char* prompt, const SurfacePicture& picture) {
    std::string reason;
    if (!open_window(reason)) return -1;
    std::string title = "ORBITEER - P saves the picture as a PNG file";
    SDL_SetWindowTitle(Window, title.c_str());
    present(picture);
    con_clear_screen();
    con_write("The picture is shown in a window of its own; its keys work here too.\r\n");
    tell_keys(prompt);
    auto tell = [&](const std::string& what) {
        title = "ORBITEER - " + what;
        SDL_SetWindowTitle(Window, title.c_str());
        con_printf("%s\r\n", what.c_str());
    };
    for (;;) {
        SDL_Event event;
        while (SDL_WaitEventTimeout(&event, 20) == 1) {
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                  event.window.event == SDL_WINDOWEVENT_SHOWN))
                present(picture);
            int key = window_key(event);
            if (key == KEY_CODE_ENTER && event.type != SDL_KEYDOWN && !is_one_of(key, keys))
                key = static_cast<unsigned char>(keys[0]);  // the window was closed
            key = key >= 0 ? take_key(key, keys, picture, tell) : -1;
            if (key >= 0) return key;
        }
        while (con_key_waiting()) {
            int key = take_key(con_read_key(), keys, picture, tell);
            if (key >= 0) return key;
        }
    }
}

int show_in_file(const char* keys, const char* prompt, const SurfacePicture& picture) {
    std::string path = in_current_directory(SHOWN_FILE);
    con_clear_screen();
    if (surf_write_picture_png(picture, path) == SURF_OK) {
        con_write("The picture is in the file\r\n  ");
        con_text_color(LIGHTCYAN);
        con_write(path.c_str());
        con_text_color(LIGHTGRAY);
        con_write("\r\n");
        Saved.push_back(path);
    } else {
        // Nothing shows the picture: the reason, and no keys to wait for.
        const int failed = surf_result();
        con_write("The picture could not be written:\r\n  ");
        con_write(surf_error_text(failed));
        con_write("\r\n");
        surface_fail(SURF_CANNOT_SHOW, surf_error_text(failed));
        return SURF_CANNOT_SHOW;
    }
    tell_keys(prompt);
    return console_keys(keys, picture,
                        [](const std::string& what) { con_printf("%s\r\n", what.c_str()); });
}

}  // namespace

int presenter_start() {
    // Without a terminal the program is a test or a tool: the pictures go to the capture,
    // whatever the environment asks for.
    SurfacePresenter wanted = Wanted;
    if (wanted == SurfacePresenter::Auto && !has_terminal()) wanted = SurfacePresenter::Capture;
    if (wanted == SurfacePresenter::Auto) wanted = asked_presenter();
    std::string reason;
    switch (wanted) {
    case SurfacePresenter::Capture:
    case SurfacePresenter::File: Chosen = wanted; return SURF_OK;
    case SurfacePresenter::Terminal:
        Chosen = wanted;
        if (terminal_shows_sixels()) return SURF_OK;
        surface_fail(SURF_CANNOT_SHOW, "this terminal does not show sixel pictures");
        return SURF_CANNOT_SHOW;
    case SurfacePresenter::Window:
        Chosen = wanted;
        if (start_video(reason)) return SURF_OK;
        surface_fail(SURF_CANNOT_SHOW, "no window can be opened (" + reason + ")");
        return SURF_CANNOT_SHOW;
    case SurfacePresenter::Auto: break;
    }
    // A terminal too small for the picture gives way to a window or the file.
    if (terminal_shows_sixels() && terminal_holds_picture()) {
        Chosen = SurfacePresenter::Terminal;
        return SURF_OK;
    }
    if (display_named()) {
        if (start_video(reason)) {
            Chosen = SurfacePresenter::Window;
            return SURF_OK;
        }
        reason = "no window can be opened (" + reason + ")";
    } else {
        reason = "no display is open";
    }
    std::string dir = current_directory();
    if (access(dir.c_str(), W_OK) != 0) {
        surface_fail(SURF_CANNOT_SHOW, "the terminal cannot show it, " + reason + ", and " +
                                           system_error_text(dir.c_str(), errno) +
                                           " (the folder for the PNG file)");
        return SURF_CANNOT_SHOW;
    }
    Chosen = SurfacePresenter::File;
    return SURF_OK;
}

void presenter_stop() { stop_video(); }

SurfacePicture window_picture() {
    SurfacePicture shown;
    if (Renderer == nullptr) return shown;
    std::vector<uint32_t> argb(size_t(SURFACE_WIDTH) * SURFACE_HEIGHT);
    if (SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                             SURFACE_WIDTH * 4) != 0)
        return shown;
    shown.width = SURFACE_WIDTH;
    shown.height = SURFACE_HEIGHT;
    shown.pixels.assign(argb.size(), 255);
    for (size_t i = 0; i < argb.size(); ++i)
        for (int c = 0; c < SURFACE_COLOR_COUNT; ++c) {
            const SurfaceRgb& rgb = SURFACE_PALETTE[c];
            if ((argb[i] & 0xFFFFFFu) == (uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b)) {
                shown.pixels[i] = uint8_t(c);
                break;
            }
        }
    return shown;
}

void presenter_reset() {
    stop_video();
    Wanted = SurfacePresenter::Auto;
    Chosen = SurfacePresenter::Auto;
    TerminalSixel = -1;
    Shown.clear();
    Saved.clear();
}

int surf_show(const char* keys, const char* prompt) {
    if (keys == nullptr || *keys == '\0') keys = "\r";
    if (prompt == nullptr) prompt = "";
    if (!surf_is_open()) {
        surface_fail(SURF_NOT_OPEN, "");
        return static_cast<unsigned char>(keys[0]);
    }
    SurfacePicture picture = surf_picture();
    int key = -1;
    switch (Chosen) {
    case SurfacePresenter::Terminal: key = show_in_terminal(keys, prompt, picture); break;
    case SurfacePresenter::Window: key = show_in_window(keys, prompt, picture); break;
    case SurfacePresenter::File: return show_in_file(keys, prompt, picture);
    case SurfacePresenter::Auto:
    case SurfacePresenter::Capture:
        Shown.push_back(picture);
        key = console_keys(keys, picture, [](const std::string&) {});
        break;
    }
    if (key < 0) {
        // The terminal or the window failed after all: the file serves from here on.
        Chosen = SurfacePresenter::File;
        key = show_in_file(keys, prompt, picture);
    }
    return key;
}

void surf_set_presenter(SurfacePresenter presenter) { Wanted = presenter; }
SurfacePresenter surf_presenter() { return Chosen; }
const std::vector<SurfacePicture>& surf_shown() { return Shown; }
const std::vector<std::string>& surf_saved_files() { return Saved; }

#include "ui/menu.h"

#include "platform/console.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"
#include "ui/screen.h"

namespace {

const char ENTER = char(KEY_CODE_ENTER);
const char BACKSPACE = char(KEY_CODE_BACKSPACE);

void draw_menu(const char* title, const MenuEntry* table, const MenuHeading& heading) {
    heading(title);
    for (const MenuEntry* e = table; e->key; ++e) {
        if (!e->text) continue;  // a key the menu takes without showing it
        print_key_label(e->key == ' ' ? "" : e->text);
        con_write("\r\n");
    }
}

void echo(char key) {
    char text[2] = {key, 0};
    con_write(text);
    screen().typed += key;
}

void take_back() {
    take_back_echo();
    if (!screen().typed.empty()) screen().typed.pop_back();
}

// The news of what the menus watch, in the row where the blank line before the prompt stands.
void write_news(MenuWatcher& watcher) {
    const int color = con_get_text_color();
    screen().news_shown = watcher.news();
    con_write("\r");
    con_text_color(LIGHTCYAN);
    con_write(screen().news_shown.c_str());
    con_text_color(color);
}

// The prompt after the entries: a blank line before it, or the news when something is watched.
void write_prompt() {
    MenuWatcher* watcher = screen().watcher.get();
    if (!watcher) {
        con_write("\nYour selection? ");
        return;
    }
    const int color = con_get_text_color();
    write_news(*watcher);
    con_text_color(LIGHTGRAY);
    con_write("\r\nYour selection? ");
    con_text_color(color);
    screen().news_row = con_where_y() - 1;
}

// The news written again in its row, the cursor back where it was.
void renew_news(MenuWatcher& watcher) {
    if (watcher.news() == screen().news_shown) return;
    const int x = con_where_x();
    const int y = con_where_y();
    con_goto(1, screen().news_row);
    write_news(watcher);
    con_clear_eol();
    con_goto(x, y);
}

// The key at the menu's prompt, as wait_key_from gives it; while the menus watch something,
// the wait for it also ends when there is news, which is taken in and shown.
char menu_key_from(const std::string& keys) {
    for (;;) {
        MenuWatcher* watcher = screen().watcher.get();
        if (!watcher) return wait_key_from(keys);
        while (!con_wait_key_or(watcher->descriptor(), watcher->wait_limit_ms())) {
            watcher->look();
            renew_news(*watcher);
        }
        // A key the prompt takes (or a break) is read as wait_key_from reads it; any other is
        // dropped as it would drop it.
        const int next = con_peek_key();
        const auto fold = [](int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        bool taken = next == KEY_CODE_BREAK;
        for (char c : keys) taken = taken || (next > 0 && c != 0 && fold(c) == fold(next & 0xFF));
        if (taken) return wait_key_from(keys);
        wait_key();
    }
}

void redraw_menu() {
    if (!screen().menu_table) return;
    const int color = con_get_text_color();
    draw_menu(screen().menu_title, screen().menu_table, screen().menu_heading);
    write_prompt();
    con_text_color(YELLOW);
    con_write(screen().typed.c_str());
    con_text_color(color);
}

// While a menu waits for its selection, a change of the window's size draws it again.
struct ShownMenu {
    ShownMenu(const char* title, const MenuEntry* table, const MenuHeading& heading) {
        screen().menu_title = title;
        screen().menu_table = table;
        screen().menu_heading = heading;
        screen().typed.clear();
        screen().redraw = redraw_menu;
    }
    ~ShownMenu() {
        screen().redraw = nullptr;
        screen().menu_table = nullptr;
        screen().menu_heading = nullptr;
    }
};

// One selection at the menu's prompt: the chosen entry's key.
char select_entry(const char* title, const MenuEntry* table, const MenuHeading& heading) {
    std::string menu_keys, star_keys;
    for (const MenuEntry* e = table; e->key; ++e) {
        if (e->key == ' ') continue;
        menu_keys += e->key;
        if (e->text && e->text[0] == '*') star_keys += e->key;
    }
    if (!star_keys.empty()) menu_keys += '*';
    star_keys += BACKSPACE;

    if (MenuWatcher* watcher = screen().watcher.get()) watcher->look();
    write_prompt();
    screen().to_file = false;
    con_text_color(YELLOW);
    ShownMenu shown(title, table, heading);
    bool star = false;
    char key;
    for (;;) {
        if (!star) {
            key = menu_key_from(menu_keys);
            echo(key);
            if (key == '*') {
                // "*" asks for a report file; the report's key follows.
                star = true;
                screen().to_file = true;
                continue;
            }
        } else {
            key = menu_key_from(star_keys);
            if (key == BACKSPACE) {
                star = false;
                screen().to_file = false;
                take_back();
                continue;
            }
            echo(key);
        }
        if (hot_keys_on()) break;
        if (menu_key_from(std::string() + ENTER + BACKSPACE) == ENTER) break;
        take_back();
    }
    con_text_color(LIGHTGRAY);
    con_write("\r\n");
    if (MenuWatcher* watcher = screen().watcher.get()) watcher->selected();
    return key;
}

}  // namespace

void draw_menu_title_line() {
    con_text_background(BLACK);
    con_clear_screen();
    con_text_color(LIGHTGREEN);
    con_printf("%19s Orbiteer v%.2f\r\n", "", double(PROGRAM_VERSION));
    con_text_color(LIGHTGRAY);
}

void draw_menu_heading(const char* title) {
    draw_menu_title_line();
    con_write("\r\n");
    con_text_color(LIGHTRED);
    con_printf("%s\r\n\r\n", title);
    con_text_color(LIGHTGRAY);
}

void print_key_label(const std::string& text) {
    con_text_color(LIGHTGRAY);
    con_write("   ");
    size_t open = text.find('(');
    // A "(" at the very end has no character after it to highlight, so such a text is written
    // plain.
    if (open == std::string::npos || open + 1 >= text.size()) {
        con_write(text.c_str());
        return;
    }
    con_write(text.substr(0, open + 1).c_str());
    con_text_color(LIGHTCYAN);
    con_write(text.substr(open + 1, 1).c_str());
    con_text_color(LIGHTGRAY);
    con_write(text.substr(open + 2).c_str());
}

bool run_menu_once(Session& session, const char* title, const MenuEntry* table,
                   const MenuHeading& heading) {
    draw_menu(title, table, heading);
    char key = select_entry(title, table, heading);
    const MenuEntry* chosen = table;
    while (chosen->key && chosen->key != key) ++chosen;
    if (!chosen->key || !chosen->handler) return false;
    con_clear_screen();
    screen().continuous = false;
    const AfterCommand after = chosen->handler(session);
    end_report(true);
    if (after == AfterCommand::Pause) pause_to_menu();
    return true;
}

AfterCommand run_menu(Session& session, const char* title, const MenuEntry* table) {
    while (run_menu_once(session, title, table, draw_menu_heading)) {
    }
    return AfterCommand::Menu;
}

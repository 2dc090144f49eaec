/*
 * Shows and changes the configuration through a menu, and loads, applies and saves it. config_menu
 * fills the shared MenuTexts buffers, runs the menu and then offers to save. Each handler explains
 * its setting, asks for a new value, changes session.config and refills the buffers so that the
 * menu shows the result. load_config reports how the reading went, and apply_config passes
 * settings on to the console. The modified mark decides whether save_config asks anything.
 */
#include "screens/config_screens.h"

#include <cstdio>

#include "config/config.h"
#include "platform/console.h"
#include "platform/video.h"
#include "session/session.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace {

bool on(const Configuration& c, ConfigSwitch which) { return switch_on(c.block, which); }

// A driver and mode that match no entry give index VIDEO_MODE_COUNT, the table's extra last entry,
// so the index stays in bounds and the name is "UNKNOWN/UNSUPPORTED". Driver 9 with mode 1 gives
// "VGA  640 x 350".
const char* video_name(int16_t driver, int16_t mode) {
    return VIDEO_MODES[video_mode_index(driver, mode)].name;
}

void print_lines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) con_write(line);
}

// The texts of the configuration menu, label and current value, rebuilt before each showing.
char MenuTexts[5][96];

AfterCommand entry_dv_lines(Session& session);
AfterCommand entry_hot_keys(Session& session);
AfterCommand entry_screen_writes(Session& session);
AfterCommand entry_video(Session& session);
AfterCommand entry_log_mode(Session& session);

// The rows point at the MenuTexts buffers, so refilling a buffer changes a row's text without
// touching this table. The buffer numbers must agree with those in build_menu_texts, or a label
// would stand beside another setting's key.
const MenuEntry CONFIG_MENU[] = {
    {'D', entry_dv_lines, MenuTexts[0]},      {'H', entry_hot_keys, MenuTexts[1]},
    {'S', entry_screen_writes, MenuTexts[2]}, {'V', entry_video, MenuTexts[3]},
    {'L', entry_log_mode, MenuTexts[4]},      {' ', nullptr, ""},
    {'Q', nullptr, "  (Q)uit this menu"},     {0, nullptr, nullptr},
};

// Runs before the menu is first shown and again at the end of each handler; without the second
// call the buffers would keep the old value. Each write is bounded by its buffer, so a longer text
// would be cut.
void build_menu_texts(Session& session) {
    const Configuration& c = session.config;
    char value[64];
    if (c.block.dv_lines) std::snprintf(value, sizeof value, "%d", int(c.block.dv_lines));
    else std::snprintf(value, sizeof value, "Auto");
    std::snprintf(MenuTexts[0], sizeof MenuTexts[0], "  (D)ESQview lines   :  %s", value);
    std::snprintf(MenuTexts[1], sizeof MenuTexts[1], "  (H)ot keys         :  %s",
                  on(c, ConfigSwitch::HotKeys) ? "Enabled" : "Disabled");
    std::snprintf(MenuTexts[2], sizeof MenuTexts[2], "  (S)creen writes    :  %s",
                  on(c, ConfigSwitch::DirectWrites) ? "Direct" : "BIOS");
    int index = video_mode_index(c.block.video_driver, c.block.video_mode);
    // Entry 0 is shown with the detected mode behind it, as in "Auto  (VGA  640 x 480)". An
    // unmatched setting has index 4 and takes the other branch, which prints the table's last
    // name.
    if (index == 0) {
        AdapterMode detected = detect_adapter();
        std::snprintf(value, sizeof value, "%s  (%s)", VIDEO_MODES[0].name,
                      video_name(detected.driver, detected.mode));
    } else {
        std::snprintf(value, sizeof value, "%s", VIDEO_MODES[index].name);
    }
    std::snprintf(MenuTexts[3], sizeof MenuTexts[3], "  (V)ideo driver     :  %s", value);
    std::snprintf(MenuTexts[4], sizeof MenuTexts[4], "  (L)og file mode    :  %s",
                  on(c, ConfigSwitch::LogAppend) ? "Append" : "Overwrite");
}

AfterCommand entry_dv_lines(Session& session) {
    print_lines({
        "The program will automatically detect the maximum height for the window while\r\n",
        "under DESQview.  If you typically run with the window at other than maximum\r\n",
        "zoom or if you have problems with the number of lines output to the screen\r\n",
        "you can specify the maximum number of lines to use.\r\n\n",
        "This has no effect when not running under DESQview or for menu screens or some\r\n",
        "reports that are done in one screen.\r\n\n",
    });
    Configuration& c = session.config;
    con_write("Current setting: ");
    if (c.block.dv_lines) con_printf("%d\r\n\n", int(c.block.dv_lines));
    else con_write("Auto\r\n\n");
    // Both bounds, 0 and 50, fit in 8 bits, so the narrowing to uint8_t below loses nothing.
    uint16_t lines =
        ask_number("Enter maximum DV lines or 0 for Auto detect", 0, 50, c.block.dv_lines);
    // The lines are kept for a window under DESQview; this platform has none, so the window's
    // own height stays in force.
    set_dv_lines(c, uint8_t(lines));
    build_menu_texts(session);
    return AfterCommand::Menu;
}

// The question names the opposite of the current state, so a true answer means the same in both
// branches: flip the switch. With hot keys on, agreeing to "Disable hot keys?" turns them off.
AfterCommand entry_hot_keys(Session& session) {
    print_lines({
        "Hot keys allow you to enter a single key for many prompts without having\r\n",
        "to press return.  As soon as you press a valid key the program continues.\r\n",
        "Prompts that expect a number for a reponse (e.g. sector number) or a string\r\n",
        "(e.g. notes) still require a return to end input even if hot keys are enabled.\r\n\n",
        "If you are more comfortable pressing a return to finish all input (and have\r\n",
        "a chance to backspace) then disable hot keys.\r\n\n",
    });
    Configuration& c = session.config;
    con_write("Current setting: ");
    bool change;
    if (on(c, ConfigSwitch::HotKeys)) {
        con_write("Enabled.\r\n\n");
        change = ask_no("Disable hot keys?");
    } else {
        con_write("Disabled.\r\n\n");
        change = ask_no("Enable hot keys?");
    }
    if (change) toggle_switch(c, ConfigSwitch::HotKeys);
    build_menu_texts(session);
    return AfterCommand::Menu;
}

AfterCommand entry_screen_writes(Session& session) {
    print_lines({
        "BIOS screen writes are used to ensure compatiblity.  Direct screen writes\r\n",
        "will output to the screen faster but some systems may have problems.\r\n\n",
        "Under DESQview BIOS screen writes are always used and this item is ignored.\r\n\n",
    });
    Configuration& c = session.config;
    con_write("Current setting: ");
    bool change;
    if (on(c, ConfigSwitch::DirectWrites)) {
        con_write("DIRECT\r\n\n");
        change = ask_no("Do you wish to change to BIOS screen writes?");
    } else {
        con_write("BIOS\r\n\n");
        change = ask_no("Do you wish to change to direct screen writes?");
    }
    // The switch is flipped first and then read back, so the console gets the new state: going
    // from direct to BIOS passes false. Without that call only the stored setting would change
    // here.
    if (change) {
        toggle_switch(c, ConfigSwitch::DirectWrites);
        con_set_direct_writes(on(c, ConfigSwitch::DirectWrites));
    }
    build_menu_texts(session);
    return AfterCommand::Menu;
}

AfterCommand entry_video(Session& session) {
    print_lines({
        "The video driver specifies the driver to use when displaying the graphic\r\n",
        "pictures of space.  If set to auto the program will determine at run time\r\n",
        "which driver to use by checking your computer.  You can use the symbols\r\n",
        "screen in the graphic displays menu to test the driver.  Press 'Enter' to\r\n",
        "quit the symbols screen.\r\n\n",
        "    >> It is strongly recommended the video driver be set to auto. <<\r\n\n",
    });
    Configuration& c = session.config;
    AdapterMode detected = detect_adapter();
    con_write("Supported video drivers:\r\n\n");
    // The loop ends before the table's extra entry, so the unknown mode is not offered as a
    // choice.
    for (int i = 0; i < VIDEO_MODE_COUNT; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, " (%d) %s\r\n", i, VIDEO_MODES[i].name);
        print_key_label(line);
    }
    con_write("\r\n");
    con_printf("     Detected type:  %s\r\n", video_name(detected.driver, detected.mode));
    con_printf("Configuration type:  %s\r\n", video_name(c.block.video_driver, c.block.video_mode));
    int configured = video_mode_index(c.block.video_driver, c.block.video_mode);
    bool matched = configured < VIDEO_MODE_COUNT;
    // An unmatched setting has index 4, above the highest number asked for, so 0 is passed in its
    // place. With entry 2 configured, choosing 2 stores nothing and choosing 3 stores driver 3,
    // mode 1.
    uint16_t chosen = ask_number("\nEnter new video type", 0, VIDEO_MODE_COUNT - 1,
                                 uint16_t(matched ? configured : 0));
    // A setting that matches no entry is replaced by whatever is chosen, 0 included.
    if (!matched || chosen != configured)
        set_video(c, VIDEO_MODES[chosen].driver, VIDEO_MODES[chosen].mode);
    build_menu_texts(session);
    return AfterCommand::Menu;
}

AfterCommand entry_log_mode(Session& session) {
    print_lines({
        "A log file is made during some of the Modify menu functions for later review,\r\n",
        "in particular the Extract and Merge functions.  The primary purpose of the\r\n",
        "file is to save messages so you don't have to write them down in case you\r\n",
        "need to look into a problem.  Each session of ORBITEER may overwrite or\r\n",
        "append to the log file.  Overwrite uses less disk space.  Use it if you just\r\n",
        "want the message to check into a problem.  Use append if you want a history\r\n",
        "of more than one session in the file.\r\n",
    });
    Configuration& c = session.config;
    con_write("Current setting: ");
    bool change;
    if (on(c, ConfigSwitch::LogAppend)) {
        con_write("Append.\r\n\n");
        change = ask_no("Change to overwrite?");
    } else {
        con_write("Overwrite.\r\n\n");
        change = ask_no("Change to append?");
    }
    // Changes the stored switch alone; unlike the screen writes handler, nothing here acts on the
    // new value at once.
    if (change) toggle_switch(c, ConfigSwitch::LogAppend);
    build_menu_texts(session);
    return AfterCommand::Menu;
}

}  // namespace

void load_config(Configuration& c) {
    con_printf("Loading configuration file: %s\r\n", config_file_path(c.directory).c_str());
    const ConfigReadResult r = load_configuration(c);
    // A missing file is told in a plain line, while one that cannot be opened also gets its error
    // number shown. Both return at once, so the closing line below is not printed for a file that
    // was not read.
    switch (r.status) {
    case ConfigReadStatus::Missing:
        con_write("No configuration file found.  Using defaults.\r\n");
        return;
    case ConfigReadStatus::OpenFailed:
        show_message("** ERROR ** Unable to open the file for reading.\r\n");
        show_system_error(LABEL_TEN, r.error_number);
        show_message("Using default configuration information.\r\n");
        return;
    case ConfigReadStatus::ShortVersion:
        show_message("** ERROR ** Ran out of data while the file version.\r\n");
        show_message("Using default configuration information.\r\n");
        break;
    case ConfigReadStatus::NotConfigFile:
        show_message("** ERROR ** The file is not a ORBITEER configuration file.\r\n");
        show_message("Using default configuration information.\r\n");
        break;
    case ConfigReadStatus::BadVersion:
        show_message("** ERROR ** Unrecognized version number in the file.\r\n");
        show_message("Using default configuration information.\r\n");
        break;
    case ConfigReadStatus::Short:
        show_message("** ERROR ** Ran out of data while reading the file.\r\n");
        con_printf("            Expected %u bytes, read %u bytes.\r\n",
                   unsigned(sizeof(ConfigBlock)), unsigned(r.bytes_read));
        show_message("WARNING: Configuration data may be incorrect.\r\n");
        break;
    case ConfigReadStatus::Loaded: break;
    }
    con_write("Load complete.\r\n\n");
}

// console_effect decides what the settings come to, and at most one result is acted on: a row
// count for DESQview goes before direct writes. When neither is set nothing is called, so the
// console stays in the state it already has.
void apply_config(const Configuration& c) {
    const ConsoleEffect effect = console_effect(c.block, DESQVIEW_PRESENT);
    if (effect.desqview_rows) {
        con_printf("Setting maximum lines while under DESQview to %d.\r\n",
                   int(effect.desqview_rows));
        screen().rows = effect.desqview_rows;
    } else if (effect.direct_writes) {
        con_write("Setting direct screen writes.\r\n");
        con_set_direct_writes(true);
    }
}

SaveOutcome save_config(Configuration& c) {
    // An unmodified configuration and a refused question give the same outcome. A refusal leaves
    // the modified mark set, so the question comes again the next time the menu is left.
    if (!c.modified) return SAVE_NOT_DONE;
    con_write("\r\n");
    if (!ask_yes("The configuration has been modified.  Save to disk?")) return SAVE_NOT_DONE;
    con_printf("Saving to config file: %s\r\n", c.path.c_str());
    const SavedFile texts = {c.path, ".CFK", "Renaming original file for backup",
                             "Saving configuration to disk.\r\n", "CONFIGURATION NOT SAVED.\r\n"};
    // The writing is passed as a function, so save_with_backup can place it among its own steps.
    // It holds c by reference and must therefore run while c still exists.
    SaveOutcome outcome =
        save_with_backup(c.backup, texts, [&c] { return write_configuration(c); });
    // Any outcome but SAVE_DONE keeps the mark, so changes whose saving did not succeed are
    // offered again.
    if (outcome == SAVE_DONE) c.modified = false;
    return outcome;
}

AfterCommand config_menu(Session& session) {
    build_menu_texts(session);
    run_menu(session, "Configuration Menu:", CONFIG_MENU);
    // The save is offered once the menu has ended, for all changes made in it together. Any
    // outcome but SAVE_NOT_DONE gives a pause; with nothing to save, or after a refusal, control
    // goes straight back to the menu.
    return save_config(session.config) != SAVE_NOT_DONE ? AfterCommand::Pause : AfterCommand::Menu;
}

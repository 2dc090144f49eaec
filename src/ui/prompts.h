// The keyboard dialogue of the program. Every prompt admits only its permitted keys (any other
// key, arrows and function keys included, has no effect), echoes what is typed in yellow, and
// lets Backspace take back the last character. One-key choices follow the hot keys setting:
// with hot keys on a key takes effect when pressed, with hot keys off it is echoed and must be
// confirmed with Enter (Backspace takes it back).
#pragma once
#include <cstdint>
#include <string>

#include "database/database.h"

inline constexpr size_t PATH_EDIT_LIMIT = 79;  // characters the file name prompts accept

// Thrown by every key read when Ctrl-C was pressed, the terminal hung up or the program was
// told to end: the run ends through its own way out (run_program), wherever it waited.
struct RunInterrupted {
    int signal;  // SIGINT, SIGHUP or SIGTERM
};

int wait_key();                                        // the next key's code (0: no character)
char wait_key_from(const std::string& keys);           // the key upper-cased, once in keys
char read_choice(const std::string& keys, char dflt);  // dflt 0: no default; Enter gives dflt
char ask_choice(const std::string& message, const std::string& keys, char dflt);
bool ask_yes(const std::string& message);  // [Y/n]; true for Y
bool ask_no(const std::string& message);   // [y/N]; true for Y
bool ask_more();                           // "More?" [Y/n/c]; C runs on
uint16_t ask_number(const std::string& message, uint16_t minimum, uint16_t maximum, uint16_t dflt);
// The sectors of the run's universe (1,000 without a run): the largest sector a prompt takes.
uint16_t run_sector_count();
uint16_t ask_sector();  // 0..run_sector_count(), 0 = abort
uint16_t ask_start_sector();
uint16_t ask_dest_sector();
void edit_line(std::string& text, size_t maximum);  // edits text in place at the cursor
GameDate ask_date(const std::string& message, GameDate date);
// True when the key waiting to be read is ESC (it is then read); any other waiting key is left
// for the prompt that follows. A break waiting ends the run (RunInterrupted).
bool escape_waiting();
// Reads every key waiting; true when one of them was ESC (the keys after it are left). A key
// typed by mistake during a long computation is dropped, so it neither hides an ESC behind it
// nor answers the next question. Ctrl-C ends the run as at a prompt.
bool escape_typed();
void pause_to_menu();
void pause_to_continue();
void draw_progress(int column, int row, int percentage);

// The hot keys setting as the prompts read it.
bool hot_keys_on();
// Takes back the echoed character just left of the cursor.
void take_back_echo();

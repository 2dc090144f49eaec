/*
 * Writes messages to the console alone, so none of them reaches the report file.
 */
#include "ui/messages.h"

#include "platform/console.h"
#include "platform/files.h"

void show_message(const std::string& text) { con_write(text.c_str()); }

void show_system_error(const char* label, int error_number) {
    con_write((system_error_text(label, error_number) + "\r\n").c_str());
}

// The one printer of the program's messages on the console: errors ("** ERROR **" and their
// indented continuation lines), warnings, notes and the standard system error report, whose
// label is a run of blanks that lines the text up under the message above it.
#pragma once
#include <string>

// Prints text as it stands (the texts carry their own "\r\n").
void show_message(const std::string& text);
// Prints "<label>: <system error text>\r\n" for the error number.
void show_system_error(const char* label, int error_number);

inline constexpr const char* LABEL_TEN = "          ";
inline constexpr const char* LABEL_SEVEN = "       ";

// The dialogues of the players' exchange formats (editing/exchange.h) in the Modify Database
// menu, and the result of an import or export on the screen and into the log.
#pragma once
#include <cstdint>

#include "database/outcome.h"
#include "editing/exchange.h"

class Session;

// Prints a result on the screen and into the open log file, with "\r\n" line ends.
void show_exchange_result(const ExchangeResult& result);

// The menu commands of the Modify Database menu. Import asks for the file name (an empty name
// does nothing), tells the two formats apart by the file's first bytes, merges it with its log
// and shows the result. Export asks for the format and the file name, and whether to replace
// an existing file. Menu when the user gave no name or declined, otherwise Pause.
AfterCommand exchange_import_command(Session& session);
AfterCommand exchange_export_command(Session& session);

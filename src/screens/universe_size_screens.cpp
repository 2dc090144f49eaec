/*
 * Changes the number of sectors of the open universe. The command shows the present size, asks for
 * a new one, turns down sizes that are too small or would cut off known sectors, and calls
 * set_universe_size only after the user agreed.
 */
#include "screens/universe_size_screens.h"

#include <string>

#include "database/universe_size.h"
#include "platform/console.h"
#include "platform/text.h"
#include "session/session.h"
#include "ui/messages.h"
#include "ui/prompts.h"

AfterCommand universe_size_command(Session& session) {
    Universe& u = session.universe();
    const unsigned now = u.sector_count();
    const unsigned known = highest_known_sector(u);
    con_write("\r\n");
    con_printf("The universe of this database has %u sectors", now);
    if (known) con_printf(", known up to sector %u", known);
    con_write(".\r\n\n");
    const unsigned wanted =
        ask_number(format_text("Enter the sectors of the game's universe (%u to %u) or 0 to abort",
                               unsigned(FEWEST_SECTORS), unsigned(MOST_SECTORS)),
                   0, MOST_SECTORS, 0);
    if (wanted == 0 || wanted == now) return AfterCommand::Menu;
    // The prompt accepts everything from 0, since 0 is the abort, so the numbers between 0 and
    // FEWEST_SECTORS must be refused here.
    if (wanted < FEWEST_SECTORS) {
        show_message(
            format_text("** ERROR ** The game's universe has %u to %u sectors, not %u.\r\n",
                        unsigned(FEWEST_SECTORS), unsigned(MOST_SECTORS), wanted));
        return AfterCommand::Pause;
    }
    // With sector 500 the highest known, 499 is refused and 500 is accepted.
    if (wanted < known) {
        show_message(
            format_text("** ERROR ** The universe cannot shrink from %u to %u sectors:\r\n"
                        "            the database knows sector %u.\r\n",
                        now, wanted, known));
        return AfterCommand::Pause;
    }
    con_write("\r\n");
    if (!ask_no(format_text("Change the universe from %u to %u sectors?", now, wanted)))
        return AfterCommand::Menu;
    set_universe_size(u, wanted);
    show_message(format_text("The universe now has %u sectors.\r\n", wanted));
    return AfterCommand::Pause;
}

// ORBITEER: a trader's companion for the space-trading game of the bulletin boards.
#include <cstdio>

#include "app/startup.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    if (!con_start()) {
        std::fprintf(stderr, "orbiteer: needs a terminal to run in.\n");
        return 3;
    }
    int code = run_program(argc, argv);
    con_end();
    return code;
}

/*
 * Hands the program's arguments unchanged to Run, whose result is the exit status.
 */
#include "cli/commands.h"

int main(int argc, char* argv[]) {
    return kirune::cli::Run(argc, argv);
}

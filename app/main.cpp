/*
 * Passes the arguments and the standard streams to run_cli and exits with its result.
 */
#include <iostream>

#include "app/Cli.h"

int main(int argc, char** argv) { return run_cli(argc, argv, std::cout, std::cerr); }

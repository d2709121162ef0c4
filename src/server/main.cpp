/*
 * Hands the command line to ServerCommandLine and returns its exit code.
 */
#include "server/ServerCommandLine.h"

int main(int argc, char** argv) { return inkvane::ServerCommandLine::run(argc, argv); }

/*
 * Passes the command line to app::runMain and returns its exit code.
 */
#include "app/Main.h"

int main(int argc, char** argv) { return app::runMain(argc, argv); }

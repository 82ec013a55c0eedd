/*
 * Hands the command line to the app and returns its exit code.
 */
#include "app/running/GameMain.h"

int main(int argc, char** argv) { return app::runMain(argc, argv); }

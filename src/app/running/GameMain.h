// The program: reads the command line and starts the right runner.
#pragma once

namespace app {

int runMain(int argc, char** argv);

}  // namespace app

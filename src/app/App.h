#pragma once

namespace liftoff {

// The liftoff binary: parses the command line, sets up files, log, trace, clock, random seed
// and the profile store, builds the game scene and runs it headless or in a window.
class App {
public:
    static int Main(int argc, char** argv);
};

}  // namespace liftoff

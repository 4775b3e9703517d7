#pragma once
#include <string>

// What the scene builder tells the services about this start.
struct ServicesConfig {
    bool headless = false;
    bool dev = false;
    std::string configDir;  // holds services.json (optional)
    std::string stateDir;   // the analytics file goes here; empty = trace only
    std::string consent;    // "yes", "no", "ask"; empty = "yes" headless, "ask" in a window
    std::string ads;        // rewarded-video network settings ("fill=0.9,load=1.5,fail=0.1") or "test"
};

#pragma once
// The liftoff binary run headless in a temporary directory of its own (profile, trace, script,
// output), with the trace's lines of one kind and the stored values read back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/SqlitePreferenceStore.h"

namespace e2etest {

class BinaryRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/liftoff-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Runs the binary with seed 11 and consent given, `extra` options and an optional script;
    // returns its exit status.
    int Run(const std::string& extra, const std::string& script = "") {
        std::string cmd = std::string(LIFTOFF_BINARY) + " --headless --seed 11 --consent yes --profile-dir " +
                          dir_ + "/p --trace " + Trace() + " " + extra;
        if (!script.empty()) {
            std::ofstream(dir_ + "/script") << script;
            cmd += " --script " + dir_ + "/script";
        }
        cmd += " > " + dir_ + "/out 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Trace() const { return dir_ + "/trace.jsonl"; }
    std::vector<nlohmann::json> Lines(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(Trace());
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("ev", "") == ev) out.push_back(j);
        }
        return out;
    }
    std::string Output() const {
        std::ifstream in(dir_ + "/out");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A stored value of the run's profile, read from its store after the run.
    std::string Stored(const std::string& key) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(dir_ + "/p/profile.db", error);
        EXPECT_TRUE(store) << error;
        return store ? store->GetString(key, "") : "";
    }
    int StoredInt(const std::string& key) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(dir_ + "/p/profile.db", error);
        EXPECT_TRUE(store) << error;
        return store ? store->GetInt(key, -1) : -1;
    }
    std::string dir_;
};

}  // namespace e2etest

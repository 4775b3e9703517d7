// The liftoff binary end to end: command line, script errors, files, headless trace.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Run.h"

using namespace apptest;

// Both options run in one directory that also holds the XDG paths, so the last check can tell
// whether either of them created a profile.
TEST(Binary, HelpAndVersionExitZero) {
    TempDir dir;
    const Result help = RunIn(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("Usage: liftoff"), std::string::npos);
    for (const char* flag : {"--headless", "--script", "--trace", "--profile-dir", "--seed", "--max-seconds"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;

    const Result version = RunIn(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // Compares the whole of stdout, so one extra line of output fails the test.
    EXPECT_EQ(version.out, std::string("liftoff ") + LIFTOFF_VERSION + "\n");
    EXPECT_FALSE(fs::exists(dir / "xdg-data")) << "--help and --version create no files";
}

// Exit code 2 stands for a command line or script that is not understood;
// UnusablePathsFailWithAMessage expects 1 for paths that cannot be used.
TEST(Binary, WrongCommandLinesExitTwoWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An option name right after --script is not taken as its value, and an empty value counts as
    // a missing one. Numbers must be read to their end, so 12abc is refused, and a well-formed
    // date must also exist in the calendar.
    const Case cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--headless", "extra"}, "unknown option: extra"},
        {{"--fps", "0"}, "bad value for --fps: 0"},
        {{"--fps", "12abc"}, "bad value for --fps: 12abc"},
        {{"--max-seconds", "-1"}, "bad value for --max-seconds"},
        {{"--max-seconds", "nan"}, "bad value for --max-seconds"},
        {{"--seed", "-3"}, "bad value for --seed"},
        {{"--seed"}, "option --seed needs a value"},
        {{"--profile-dir", ""}, "option --profile-dir needs a value"},
        {{"--script", "--trace", "t.jsonl"}, "option --script needs a value"},
        {{"--consent", "maybe"}, "bad value for --consent: maybe"},
        {{"--headless", "--device-time", "2024-02-30T00:00:00", "--profile-dir", "@"},
         "bad value for --device-time"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The table is const and the profile path is known only once the directory exists, so "@"
        // is replaced in a copy.
        std::vector<std::string> args = c.args;
        for (auto& a : args)
            if (a == "@") a = (dir / "p").string();  // a profile inside the temporary directory
        const Result r = RunIn(dir, args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << "points at the help";
    }
}

// A bad script must stop the program before the run counts as a success, and the message must lead
// the user to the exact line.
TEST(Binary, MalformedScriptExitsTwoNamingTheLine) {
    struct Case {
        const char* badLine;
        const char* why;
    };
    // The rows break each part of a line in turn: the time, the action name, its argument, and
    // anything left over after it.
    const Case cases[] = {
        {"1.0 jump", "unknown action 'jump'"},
        {"soon tap", "bad time 'soon'"},
        {"-1 tap", "bad time '-1'"},
        {"2 click", "'click' needs an argument"},
        {"2 clock later", "bad clock shift 'later'"},
        {"2 tap twice", "unexpected 'twice'"},
        {"3", "missing action"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // A comment, a valid action and an empty line come first, so the bad line is the fourth.
        // The expected number proves that comments and empty lines are counted too.
        WriteFile(dir / "s.txt", std::string("# warm up\n0.5 tap\n\n") + c.badLine + "\n4 quit\n");
        const Result r = RunIn(dir, {"--headless", "--max-seconds", "5", "--profile-dir",
                                     (dir / "p").string(), "--script", (dir / "s.txt").string()});
        EXPECT_EQ(r.exitCode, 2) << c.badLine;
        EXPECT_NE(r.err.find("script line 4: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    // A script that cannot be opened gives the same exit code, but there is no line to name.
    TempDir dir;
    const Result missing = RunIn(
        dir, {"--headless", "--profile-dir", (dir / "p").string(), "--script", (dir / "none.txt").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read script"), std::string::npos) << missing.err;
}

// Runs the same seed and script twice, compares the traces as raw bytes, then reads the first one
// to check its form and the order of its inputs.
TEST(Binary, HeadlessTraceIsByteIdenticalForTheSameSeedAndScript) {
    TempDir dir;
    WriteFile(dir / "s.txt",
              "0.5 tap\n"
              "1 down   # hold\n"
              "1.75 up\n"
              "2 click Canvas/Play\n"
              "2.5 pause\n"
              "3 resume\n"
              "3.5 clock 86400\n"
              "9 tap\n");  // beyond the limit: never applied
    // Each run gets its own profile and trace file, so nothing saved by the first run can change
    // the second.
    auto run = [&](const std::string& tag) {
        const Result r =
            RunIn(dir, {"--headless", "--max-seconds", "5", "--seed", "1", "--script",
                        (dir / "s.txt").string(), "--trace", (dir / ("t" + tag + ".jsonl")).string(),
                        "--profile-dir", (dir / ("profile" + tag)).string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadFile(dir / ("t" + tag + ".jsonl"));
    };
    const std::string first = run("1");
    const std::string second = run("2");
    // Two empty traces would be equal, so the comparison below means something only after this
    // check.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "traces differ:\n" << first << "\n----\n" << second;

    std::vector<std::string> actions;
    // Starts below zero so that a first record at time 0 passes.
    double lastT = -1;
    for (const std::string& line : Lines(first)) {
        // With exceptions off, bad JSON gives a discarded value, and the assertion can print the
        // line that failed.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        ASSERT_TRUE(j.contains("ev") && j.contains("t") && j.contains("rt")) << line;
        EXPECT_GE(j["t"].get<double>(), lastT) << "time never runs backwards";
        lastT = j["t"].get<double>();
        if (j["ev"] == "input") actions.push_back(j["action"]);
    }
    // Seven of the eight script actions appear, in script order; the click is listed by its action
    // name, without its target.
    EXPECT_EQ(actions, (std::vector<std::string>{"tap", "down", "up", "click", "pause", "resume", "clock"}));
}

TEST(Binary, ScriptQuitEndsTheRunEarly) {
    TempDir dir;
    WriteFile(dir / "s.txt", "1 quit\n2 tap\n");
    // The time limit lies far beyond the script, so an early end has to come from the quit.
    const Result r =
        RunIn(dir, {"--headless", "--max-seconds", "100000", "--script", (dir / "s.txt").string(), "--trace",
                    (dir / "t.jsonl").string(), "--profile-dir", (dir / "p").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> actions;
    double lastRt = 0;
    for (const std::string& line : Lines(ReadFile(dir / "t.jsonl"))) {
        const auto j = nlohmann::json::parse(line);
        if (j["ev"] == "input") actions.push_back(j["action"]);
        lastRt = std::max(lastRt, j["rt"].get<double>());
    }
    EXPECT_EQ(actions, std::vector<std::string>{"quit"});
    // The quit is due at 1 second; the extra 0.1 leaves room for the frame that applies it.
    EXPECT_LT(lastRt, 1.1) << "no frame ran after the quit";
}

// The signal is sent as soon as the child is spawned, which may be before it is ready to handle
// one. The blocked mask is inherited, so the signal waits instead of ending the process by its
// default action.
TEST(Binary, TermSignalIsAQuitNotACrash) {
    TempDir dir;
    Spawn s;
    s.args = {"--headless", "--max-seconds", "100000", "--profile-dir", (dir / "p").string()};
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    s.blockTerm = true;  // pending until the run is ready for it
    s.sendTerm = true;
    // The qualified name is needed: inside a TEST body, plain Run would find the member function
    // of testing::Test.
    const Result r = apptest::Run(s);
    // A child killed by SIGTERM would report that signal here and leave exitCode at -1.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The log line shows that the run ended because of the signal and not for some other reason.
    EXPECT_NE(ReadFile(dir / "p" / "liftoff.log").find("quit on SIGTERM"), std::string::npos);
}

// Each block has its own directory, so files made by one case cannot satisfy or spoil the checks
// of the next.
TEST(Binary, FilesGoToTheXdgDirectoriesOrTheProfileDir) {
    {
        TempDir dir;
        // Two missing levels and a space in the name check that parents are created and the path
        // is kept whole.
        const fs::path profile = dir / "nested" / "profile here";  // created with its parents
        const Result r =
            RunIn(dir, {"--headless", "--max-seconds", "0.5", "--profile-dir", profile.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::is_directory(profile));
        EXPECT_TRUE(fs::exists(profile / "liftoff.log"));
        EXPECT_TRUE(fs::exists(profile / "profile.db"));
        // RunIn points these variables into the same directory, so a file written past
        // --profile-dir would show up here.
        for (const char* untouched : {"xdg-data", "xdg-config", "xdg-state", "home"})
            EXPECT_FALSE(fs::exists(dir / untouched)) << untouched;
    }
    {
        TempDir dir;
        const Result r = RunIn(dir, {"--headless", "--max-seconds", "0.5"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(dir / "xdg-data" / "liftoff" / "profile.db"));
        EXPECT_TRUE(fs::is_directory(dir / "xdg-config" / "liftoff"));
        EXPECT_TRUE(fs::exists(dir / "xdg-state" / "liftoff" / "liftoff.log"));
        // With every XDG variable set to an absolute path, there is no reason to fall back to
        // HOME.
        EXPECT_FALSE(fs::exists(dir / "home"));
    }
    {
        // Unset or relative XDG variables fall back to the usual places under HOME.
        TempDir dir;
        Spawn s;
        s.args = {"--headless", "--max-seconds", "0.5"};
        s.env = IsolatedEnv(dir.path());
        // The XDG rules say that a relative path is to be ignored, so the data must land under
        // HOME.
        s.env["XDG_DATA_HOME"] = "relative/data";
        // Run leaves out variables with an empty value, so the child sees this one as unset.
        s.env["XDG_STATE_HOME"] = "";
        s.workDir = dir.path();
        const Result r = apptest::Run(s);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(dir / "home" / ".local" / "share" / "liftoff" / "profile.db"));
        EXPECT_TRUE(fs::exists(dir / "home" / ".local" / "state" / "liftoff" / "liftoff.log"));
        // XDG_CONFIG_HOME keeps its absolute path, which shows that the fallback is decided for
        // each variable separately.
        EXPECT_TRUE(fs::is_directory(dir / "xdg-config" / "liftoff"));
    }
}

TEST(Binary, UnusablePathsFailWithAMessage) {
    TempDir dir;
    // A plain file in place of the directory makes creation fail even for root, which a lack of
    // permissions would not.
    WriteFile(dir / "a-file", "not a directory");
    const Result profile =
        RunIn(dir, {"--headless", "--max-seconds", "0.1", "--profile-dir", (dir / "a-file").string()});
    EXPECT_EQ(profile.exitCode, 1);
    EXPECT_NE(profile.err.find("cannot create"), std::string::npos) << profile.err;
    EXPECT_EQ(ReadFile(dir / "a-file"), "not a directory") << "the file is left alone";

    // The profile directory is usable this time, so the failure comes from the trace alone. Its
    // missing parent directory is not created, unlike those of a profile.
    const Result trace =
        RunIn(dir, {"--headless", "--max-seconds", "0.1", "--profile-dir", (dir / "p").string(), "--trace",
                    (dir / "no-such-dir" / "t.jsonl").string()});
    EXPECT_EQ(trace.exitCode, 1);
    EXPECT_NE(trace.err.find("cannot write trace"), std::string::npos) << trace.err;
}

// The language comes from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, the first one not empty
// ("C" is English), --lang wins over all of them, and the start of the trace names it.
TEST(Binary, TheLanguageComesFromTheEnvironmentOrLang) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> extra;
        const char* log;
    };
    // The first rows take away the leading variable one at a time, so the next in order must
    // decide: LANGUAGE, LC_ALL, LC_MESSAGES, LANG. In a list such as pl:en the first entry wins.
    // Where the font lacks the script, the log names the detected language but the code in
    // brackets falls back to EN.
    const Case cases[] = {
        {{{"LANGUAGE", "pl:en"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}},
         {},
         "language: Polish (PL)"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, {}, "language: German (DE)"},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", "tr_TR"}, {"LANG", "ru_RU"}},
         {},
         "language: Turkish (TR)"},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "uk_UA.UTF-8"}},
         {},
         "language: Ukrainian (UA)"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "C"}, {"LANG", "ru_RU"}}, {}, "language: English (EN)"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "ja_JP.UTF-8"}},
         {},
         "language: Japanese (EN, its script has no font)"},
        {{{"LANGUAGE", "fr"}}, {"--lang", "es"}, "language: Spanish (ES)"},
        {{{"LANGUAGE", "fr"}},
         {"--lang", "zh-CN"},
         "language: ChineseSimplified (EN, its script has no font)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Spawn s;
        s.args = {
            "--headless",    "--max-seconds",     "0.1", "--seed", "1", "--trace", (dir / "t.jsonl").string(),
            "--profile-dir", (dir / "p").string()};
        s.args.insert(s.args.end(), c.extra.begin(), c.extra.end());
        s.env = IsolatedEnv(dir.path());
        // Clears all four before the row is applied, so the locale of the machine running the test
        // cannot leak in. In the other order this would wipe the row's own values.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) s.env[name] = "";
        for (const auto& [k, v] : c.env) s.env[k] = v;
        s.workDir = dir.path();
        const Result r = apptest::Run(s);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string first;
        for (const std::string& line : Lines(ReadFile(dir / "t.jsonl"))) {
            const auto j = nlohmann::json::parse(line);
            // rfind with position 0 matches only at the start of the text. The loop stops at the
            // first such record, so a later language message cannot replace it.
            if (j["ev"] == "log" && j["text"].get<std::string>().rfind("language: ", 0) == 0) {
                first = j["text"];
                break;
            }
        }
        EXPECT_EQ(first, c.log);
    }
}

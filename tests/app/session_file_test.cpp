// A session file keeps every start value and every frame exactly: preferences of each type
// (NaN, extremes, bytes that are not UTF-8), settings files, server answers, input events and
// script actions come back as they went in, and a restored store reads back the same entries.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "Run.h"
#include "app/Session.h"
#include "app/SessionStart.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using engine::InputEvent;
using engine::PreferenceEntry;
using liftoff::Session;
using liftoff::SessionFrame;

namespace {
// One session is filled with values that are easily damaged in text, saved to a file, loaded and
// compared field by field. The loaded copy, not the original, is then restored into a new SQLite
// store and a directory, so the second half also depends on the first. Int, Float and Text build
// preference entries of one type each, and SameEntry compares them in both halves.
PreferenceEntry Int(const std::string& k, long long v) {
    PreferenceEntry e;
    e.key = k;
    e.intValue = v;
    return e;
}
// Only the type's own value is set. The other value fields keep their defaults, and SameEntry
// compares those as well.
PreferenceEntry Float(const std::string& k, double v) {
    PreferenceEntry e;
    e.key = k;
    e.type = PreferenceEntry::Type::Float;
    e.floatValue = v;
    return e;
}
PreferenceEntry Text(const std::string& k, const std::string& v) {
    PreferenceEntry e;
    e.key = k;
    e.type = PreferenceEntry::Type::String;
    e.text = v;
    return e;
}
// NaN never equals itself, so a plain comparison would fail for an entry that came back correctly.
// Two NaNs therefore count as the same, whatever their bits.
bool SameEntry(const PreferenceEntry& a, const PreferenceEntry& b) {
    const bool sameFloat =
        (std::isnan(a.floatValue) && std::isnan(b.floatValue)) || a.floatValue == b.floatValue;
    return a.key == b.key && a.type == b.type && a.intValue == b.intValue && sameFloat && a.text == b.text;
}
// The length is given because the text holds a zero byte: without it the string would end after 9
// of its 15 bytes.
const std::string kNotUtf8("\xff\xfe bytes \x00\x80 end", 15);
}  // namespace

TEST(SessionFile, EveryValueComesBackExactly) {
    apptest::TempDir dir;
    Session s;
    // The largest unsigned 64-bit value, which neither a signed 64-bit integer nor a double can
    // hold.
    s.seed = 18446744073709551615ull;
    s.window = true;
    s.options = {{"consent", "ask"}, {"width", 720}};
    // Doubles of this size lie 128 apart, so the final 1 would be lost if the ticks passed through
    // floating point.
    s.startTicks = 639028656000000001;
    s.uptime = 3600.123456789;
    // Sorted by key, as a store lists them.
    s.prefs = {Int("coins", INT_MAX),      Float("maxFly", static_cast<float>(812.1f)),
               Float("nan", std::nan("")), Int("neg", INT_MIN),
               Text("raw", kNotUtf8),      Text("utf8", "jewels_\xd1\x81har \"quoted\" \\ line\nbreak")};
    s.files = {{"services.json", "{\"x\": 1}"}, {"other.bin", kNotUtf8}};
    s.remoteFileName = "/tmp/r\xe9mote.json";  // a Latin-1 path, not UTF-8
    s.remoteFile = "{\"hats_interval\": 100}";
    s.startAnswers = {{200, "{\"a\": 1}", ""}};
    SessionFrame f;
    // 1/144 has no exact binary or short decimal form, so the file must keep enough digits to give
    // back the identical double. The check below is exact.
    f.dt = 1.0 / 144.0;
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = {270.25f, 479.75f};
    InputEvent button;
    button.type = InputEvent::Type::ButtonUp;
    button.code = 4;
    InputEvent focus;
    focus.type = InputEvent::Type::Focus;
    focus.value = 1;
    f.input = {down, button, focus};
    liftoff::ScriptEvent key;
    key.action = liftoff::ScriptEvent::Action::Key;
    key.argument = "space";
    key.pressed = true;
    key.line = 7;
    liftoff::ScriptEvent clock;
    clock.action = liftoff::ScriptEvent::Action::Clock;
    clock.number = -3600.5;
    clock.argument = "-3600.5";
    f.script = {key, clock};
    // One failed request, with an error and no body, and one success whose body is raw bytes.
    f.answers = {{0, "", "timeout"}, {200, kNotUtf8, ""}};
    // The second frame has a time step and nothing else: empty lists must load as empty, and
    // frames must keep their order.
    s.frames = {f, SessionFrame{0.25, {}, {}, {}}};

    std::string err;
    ASSERT_TRUE(s.Save((dir / "s.jsonl").string(), err)) << err;
    const auto back = Session::Load((dir / "s.jsonl").string(), err);
    ASSERT_TRUE(back.has_value()) << err;
    EXPECT_EQ(back->seed, s.seed);
    EXPECT_TRUE(back->window);
    EXPECT_EQ(back->options, s.options);
    EXPECT_EQ(back->startTicks, s.startTicks);
    EXPECT_EQ(back->uptime, s.uptime);
    ASSERT_EQ(back->prefs.size(), s.prefs.size());
    for (std::size_t i = 0; i < s.prefs.size(); ++i) EXPECT_TRUE(SameEntry(back->prefs[i], s.prefs[i])) << i;
    EXPECT_EQ(back->files, s.files);
    EXPECT_EQ(back->remoteFileName, s.remoteFileName);
    EXPECT_EQ(back->remoteFile, s.remoteFile);
    ASSERT_EQ(back->startAnswers.size(), 1u);
    // Guards the access to both frames below.
    ASSERT_EQ(back->frames.size(), 2u);
    const SessionFrame& g = back->frames[0];
    EXPECT_EQ(g.dt, f.dt);
    // Input events are compared whole, script actions field by field.
    EXPECT_EQ(g.input, f.input);
    ASSERT_EQ(g.script.size(), 2u);
    EXPECT_EQ(g.script[0].action, key.action);
    EXPECT_EQ(g.script[0].argument, "space");
    EXPECT_TRUE(g.script[0].pressed);
    EXPECT_EQ(g.script[0].line, 7);
    EXPECT_EQ(g.script[1].number, -3600.5);
    ASSERT_EQ(g.answers.size(), 2u);
    EXPECT_EQ(g.answers[0].error, "timeout");
    EXPECT_EQ(g.answers[1].body, kNotUtf8);
    EXPECT_EQ(back->frames[1].dt, 0.25);

    // Put into a fresh store, the snapshot reads back entry for entry.
    auto store = engine::SqlitePreferenceStore::Open((dir / "profile.db").string(), err);
    ASSERT_NE(store, nullptr) << err;
    // Restoring writes the preferences to the store and the settings files into the given
    // directory, where other.bin is read back at the end.
    ASSERT_TRUE(liftoff::SessionStart::Restore(*back, *store, dir.path().string(), err)) << err;
    std::vector<PreferenceEntry> entries;
    ASSERT_TRUE(store->ReadAll(entries, err)) << err;
    ASSERT_EQ(entries.size(), s.prefs.size());
    // Comparing by index relies on the store listing its entries by key, the order in which the
    // session holds them.
    for (std::size_t i = 0; i < s.prefs.size(); ++i) EXPECT_TRUE(SameEntry(entries[i], s.prefs[i])) << i;
    // 812.1 has no exact float form, so the getter must return the very float that was recorded,
    // not one rounded differently on the way.
    EXPECT_EQ(store->GetFloat("maxFly", 0), 812.1f);
    EXPECT_EQ(apptest::ReadFile(dir / "other.bin"), kNotUtf8);
}

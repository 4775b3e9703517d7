/*
 * Forwards preference writes to the installed store, or to a shared in-memory one, and then traces
 * them. Atomic scopes keep a depth and a running number here, apart from whatever nesting the
 * store tracks, so that trace lines can name their transaction.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Trace.h"
#include "platform/prefs/MemoryPreferenceStore.h"

namespace engine {
namespace {
PreferenceStore* g_store = nullptr;
int g_atomicDepth = 0;
long long g_transactions = 0;
PreferenceStore& Fallback() {
    static MemoryPreferenceStore store;
    return store;
}
// Built in the trace's reused buffer: a pref line allocates nothing.
template <class V>
void TracePref(std::string_view key, const V& value) {
    if (!Trace::enabled()) return;
    TraceLine line("pref");
    line.Field("key", key).Field("value", value);
    if (g_atomicDepth > 0) line.Field("tx", g_transactions);
    line.Write();
}
}  // namespace

PlayerPrefs::Atomic::Atomic() {
    // Only the step up from depth 0 takes a new number: the first outer scope gets 1, a scope
    // nested inside it keeps 1, and the next outermost one gets 2.
    if (g_atomicDepth++ == 0) ++g_transactions;
    store().BeginAtomic();
}
PlayerPrefs::Atomic::~Atomic() {
    // The store is looked up again here, so the one installed when the scope began must still be
    // installed when it ends.
    store().CommitAtomic();
    --g_atomicDepth;
}
long long PlayerPrefs::transaction() {
    return g_atomicDepth > 0 ? g_transactions : 0;
}

void PlayerPrefs::Install(PreferenceStore* store) {
    g_store = store;
}
PreferenceStore& PlayerPrefs::store() {
    return g_store ? *g_store : Fallback();
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    store().SetInt(key, value);
    TracePref(key, value);
}
void PlayerPrefs::SetIntLater(std::string_view key, int value) {
    store().SetIntLater(key, value);
    TracePref(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    store().SetFloat(key, value);
    TracePref(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store().SetString(key, value);
    TracePref(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    store().DeleteKey(key);
    TracePref(key, nullptr);
}
void PlayerPrefs::DeleteAll() {
    store().DeleteAll();
    if (!Trace::enabled()) return;
    TracePref("*", nullptr);
}

}  // namespace engine

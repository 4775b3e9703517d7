/*
 * Keeps preferences in a map of typed values, where a read whose key is missing or holds another
 * type gives the caller's default.
 */
#include "platform/prefs/MemoryPreferenceStore.h"

namespace engine {

int MemoryPreferenceStore::GetInt(std::string_view key, int def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // get_if gives null when the variant holds another type, so a key last set with SetFloat reads
    // as def here, without conversion.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view def) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace engine

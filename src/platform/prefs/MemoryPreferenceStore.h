#pragma once
#include <map>
#include <string>
#include <variant>

#include "platform/core/BlockPool.h"
#include "platform/prefs/PreferenceStore.h"

namespace engine {

// In-memory store for unit tests and as the fallback before a profile is opened.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    int GetInt(std::string_view key, int def) override;
    float GetFloat(std::string_view key, float def) override;
    std::string GetString(std::string_view key, std::string_view def) override;
    void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    void SetFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    bool HasKey(std::string_view key) override { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { values_.clear(); }
    void Flush() override {}
    void BeginAtomic() override {}
    void CommitAtomic() override {}

private:
    using Value = std::variant<int, float, std::string>;
    // Nodes from the engine's free lists: a key first written in play reaches no heap.
    std::map<std::string, Value, std::less<>, PoolAllocator<std::pair<const std::string, Value>>> values_;
};

}  // namespace engine

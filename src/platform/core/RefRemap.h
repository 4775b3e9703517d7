#pragma once
#include <memory>
#include <vector>

namespace engine {

// While the scene resets a reused clone from its template's prototype, references copied from
// the prototype that point into the prototype's own tree are re-pointed to the matching part
// of the clone (a recipe's `skate->m_root = root` stays "this clone's root"). Only engine::Ref
// consults it, and only while a reset runs (see Scene, "reuse of destroyed clones").
class RefRemap {
public:
    struct Entry {
        std::weak_ptr<const void> from;  // the prototype part's token
        const char* fromBase = nullptr;  // the prototype part (object or component)
        char* toBase = nullptr;          // the clone's part of the same type and place
        const std::shared_ptr<const void>* toLife = nullptr;
    };

    // The remap in force on this thread, if a reset is running.
    static const RefRemap* active() { return active_; }

    // Re-points (ptr, life) when life is the token of a prototype part.
    template <class T>
    void Apply(T*& ptr, std::weak_ptr<const void>& life) const {
        for (const Entry& e : entries)
            if (!e.from.owner_before(life) && !life.owner_before(e.from)) {
                const char* p = reinterpret_cast<const char*>(ptr);
                ptr = reinterpret_cast<T*>(e.toBase + (p - e.fromBase));
                life = *e.toLife;
                return;
            }
    }

    std::vector<Entry> entries;

    // Makes a remap active for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(const RefRemap& r) : previous_(active_) { active_ = &r; }
        ~Scope() { active_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const RefRemap* previous_;
    };

private:
    static inline thread_local const RefRemap* active_ = nullptr;
};

}  // namespace engine

#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/RefRemap.h"

namespace engine {

// Weak reference to a GameObject or Component: reads empty once the target is destroyed.
// T must expose lifeToken() (GameObject and Component do).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->lifeToken();
    }
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    // A copy made while a pooled clone is reset from its prototype points into the clone.
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) {
        if (const RefRemap* r = RefRemap::active()) [[unlikely]]
            r->Apply(ptr_, life_);
    }
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_;
        life_ = o.life_;
        if (const RefRemap* r = RefRemap::active()) [[unlikely]]
            r->Apply(ptr_, life_);
        return *this;
    }
    Ref(Ref&&) noexcept = default;
    Ref& operator=(Ref&&) noexcept = default;

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace engine

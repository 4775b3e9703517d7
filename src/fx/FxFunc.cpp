#include "fx/FxFunc.h"

void FxFunc::Update() {
    if (effectTime < 0 || GetLifeTime() < effectTime) return;
    if (_func) {
        auto f = std::move(_func);  // at most once, even if the walk reaches it again
        _func = nullptr;
        f();
    }
}

#pragma once
#include <string>

#include "fx/Effect.h"

// Counts a text label from one whole number to another; the mask's "{0}" takes the number.
class FxScore : public Effect {
public:
    FxScore(int from, int to, std::string mask, float time)
        : Effect(time, true), _from(from), _to(to), _mask(std::move(mask)) {}
    void Update() override;

    // "{0}" in `mask` replaced by `value` (every occurrence).
    static std::string Format(const std::string& mask, int value);

private:
    int _from, _to;
    std::string _mask;
};

/*
 * Writes an eased, whole-number count into a text label through a mask.
 */
#include "fx/FxScore.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

std::string FxScore::Format(const std::string& mask, int value) {
    const std::string number = std::to_string(value);
    std::string out;
    out.reserve(mask.size() + number.size());
    for (std::size_t i = 0; i < mask.size();) {
        // Copying into a separate string means inserted digits are not scanned again. compare
        // clips at the end of the mask, so a short tail is no error.
        if (mask.compare(i, 3, "{0}") == 0) {
            out += number;
            i += 3;
        } else {
            out += mask[i++];
        }
    }
    return out;
}

void FxScore::Update() {
    engine::GameObject* go = target.get();
    if (!go) return;
    auto* label = go->GetComponent<engine::Text>();
    if (!label) return;
    // The cast drops the fraction: 0 to 10 at half the time gives 7.07, shown as 7.
    const int value = _from + static_cast<int>(static_cast<float>(_to - _from) * GetCoeff());
    label->text(Format(_mask, value));
}

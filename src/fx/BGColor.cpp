/*
 * Drives the two gradient colours of a background material, found on the object's mesh renderer
 * or, failing that, on its camera. A request stores a target pair and, for a fade, a countdown;
 * the per-frame step then blends from the settled pair toward the target and writes the result to
 * the material. When the countdown runs out, the target becomes the settled pair from which the
 * next fade starts.
 */
#include "fx/BGColor.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

void BGColor::Awake() {
    _instance = this;
    // The background is a mesh with the gradient material, or a camera drawing one behind
    // everything.
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>())
        _mat = r->sharedMaterial();
    else if (auto* cam = gameObject().GetComponent<engine::Camera>())
        _mat = cam->backgroundMaterial();
    ChangeColor(GetC1(0), GetC2(0), 0);
}

void BGColor::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void BGColor::SetColor(const glm::vec4& c1, const glm::vec4& c2) {
    if (!_mat) return;
    _mat->SetColor("_Color0", c1);
    _mat->SetColor("_Color1", c2);
}

// With time 0 the settled pair equals the target, so a fade still counting down blends between
// equal colours and shows no change.
void BGColor::ChangeColor(const glm::vec4& c1, const glm::vec4& c2, float time) {
    _cNew1 = c1;
    _cNew2 = c2;
    if (time == 0) {
        _c1 = c1;
        _c2 = c2;
        SetColor(_c1, _c2);
    } else {
        _timeUpdate = _lengthTime = time;
    }
}

void BGColor::RandColor() {
    const int id = engine::Random::Range(0, 999);
    _cNew1 = GetC1(id);
    _cNew2 = GetC2(id);
    _timeUpdate = _lengthTime = 2;
}

glm::vec4 BGColor::GetC1(int) {
    return {1, 0, 0, 1};
}
glm::vec4 BGColor::GetC2(int) {
    return {0, 0, 0, 1};
}

void BGColor::Update() {
    if (_timeUpdate <= 0) return;
    // f rises from 0 to 1 as the countdown falls: 0.5 s left of 2 s gives 1 - 0.25 = 0.75.
    const float f = 1.0f - std::clamp(_timeUpdate / _lengthTime, 0.0f, 1.0f);
    SetColor(_c1 + (_cNew1 - _c1) * f, _c2 + (_cNew2 - _c2) * f);
    _timeUpdate -= engine::Time::deltaTime;
    if (_timeUpdate <= 0) {
        _c1 = _cNew1;
        _c2 = _cNew2;
    }
}

// Prefixes are stripped first, then digit pairs are read by position: "#FF8000" gives (1, 0.502,
// 0, 1). A missing or unreadable pair counts as 0, and alpha is opaque unless exactly eight
// characters remain.
glm::vec4 BGColor::HexToColor(std::string_view hex) {
    std::string s(hex);
    for (const char* drop : {"0x", "#"}) {
        for (std::size_t p; (p = s.find(drop)) != std::string::npos;)
            s.erase(p, std::char_traits<char>::length(drop));
    }
    auto byteAt = [&](std::size_t i) -> float {
        if (i + 2 > s.size()) return 0;
        try {
            return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16));
        } catch (...) {
            return 0;
        }
    };
    const float r = byteAt(0), g = byteAt(2), b = byteAt(4);
    const float a = s.size() == 8 ? byteAt(6) : 255.0f;
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {
class Material;
}

// The two colours of the background gradient ("_Color0" above, "_Color1" below), set at once
// or cross-faded over game time.
class BGColor : public engine::Component {
public:
    static BGColor* Instance() { return _instance; }

    void SetColor(const glm::vec4& c1, const glm::vec4& c2);
    void ChangeColor(const glm::vec4& c1, const glm::vec4& c2, float time);
    void RandColor();
    static glm::vec4 GetC1(int id);
    static glm::vec4 GetC2(int id);
    static glm::vec4 HexToColor(std::string_view hex);

    glm::vec4 c1() const { return _c1; }
    glm::vec4 c2() const { return _c2; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline BGColor* _instance = nullptr;
    std::shared_ptr<engine::Material> _mat;
    glm::vec4 _c1{1}, _c2{1}, _cNew1{1}, _cNew2{1};
    float _timeUpdate = 0;
    float _lengthTime = 0;
};

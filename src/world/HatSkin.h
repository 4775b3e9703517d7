#pragma once
#include <string>

namespace engine {
struct Template;
}

// One hat of the catalogue: the template worn on the head and the selector's icon.
struct HatSkin {
    const engine::Template* hatPrefab = nullptr;
    std::string hatIcon;
};

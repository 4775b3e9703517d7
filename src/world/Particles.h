#pragma once

namespace engine {
struct Template;
}

// Effect templates of the catalogue.
struct Particles {
    const engine::Template* dropSmoke = nullptr;  // dust at a ground contact
    const engine::Template* splash = nullptr;     // hit of a target rider
    const engine::Template* confetti = nullptr;   // new record
    const engine::Template* goodJumpText = nullptr;
    const engine::Template* perfectJumpText = nullptr;
};

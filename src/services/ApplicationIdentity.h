#pragma once
#include <string>

#include "platform/core/Event.h"

namespace Velto::Application::Identity {

// The identity service the game asks for the player's id. RequestAsync() answers later, on the
// main thread, through Completed; the answer carries a success flag and the id.
class ApplicationIdentity {
public:
    struct Result {
        bool IsSuccess = false;
        std::string Value;  // the user id on success
    };

    static inline engine::Event<const Result&> Completed;

    static void RequestAsync();
};

}  // namespace Velto::Application::Identity

#include "services/YaMetrica.h"

// The analytics subsystem fills the report; events sent before its Init are dropped anyway.
void YaMetrica::SendEvent(std::string_view, std::string_view, const Value&, std::string_view, const Value&) {}

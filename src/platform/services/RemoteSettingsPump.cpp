/*
 * Pumps the current RemoteSettings service once at each frame's end.
 */
#include "platform/services/RemoteSettingsPump.h"

#include "platform/services/RemoteSettings.h"

namespace engine {

void RemoteSettingsPump::EndOfFrame() {
    RemoteSettings::Instance().Pump();
}

}  // namespace engine

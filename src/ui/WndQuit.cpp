#include "ui/WndQuit.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

void WndQuit::onClickYes() {
    Hide();
    engine::Log::Info("QUIT");
    // The application's quit: every component gets OnApplicationQuit and the profile is saved.
    engine::Application::Quit();
}

#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class UIProc;

// Entry point of the run: starts the first run, routes the player's touches and turns a
// finished run into a result.
class Game : public engine::Component {
public:
    static inline Game* Instance = nullptr;

    engine::Ref<UIProc> m_ui;
    bool m_isPressed = false;

    // Fired at the end of every OnGameOver, after the result is stored (the headless trace and
    // the autoplay bot listen).
    engine::Event<> gameOverSettled;
    bool lastRunWasRecord = false;  // the last settled run beat the stored best distance
    float lastRunDistance = 0;      // m, as flown (not truncated)
    float lastRunPreviousBest = 0;  // m, the best distance before the last settled run

    Game();
    ~Game() override;

    void Restart();
    void onClick(bool pressed);
    void OnGameOver();
    // The result window of the last settled run.
    void ShowResult();
    float m_crashShowTime = 1.5f;  // s a crash is seen before its result window
    void OnFinish();
    void AdShown(bool rewarded);
    void AdHidden(bool rewarded);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    UIProc* ui() const;
    engine::Event<bool>::Id adShownId_ = 0, adHiddenId_ = 0;
};

#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

// The in-run overlay: distance flown, the jetpack's fuel bar with its out-of-fuel label, the
// good/perfect jump labels, the tutorial's pointing fingers and the diamond counter shown
// while a chest's diamonds are added. It only reads the run state.
class GameUI : public Window {
public:
    engine::Ref<engine::GameObject> m_fxGood;     // carries an effect runner
    engine::Ref<engine::GameObject> m_fxPerfect;  // carries an effect runner
    engine::Ref<engine::GameObject> m_fxFail;     // carries an effect runner
    engine::Ref<engine::GameObject> m_finger1;
    engine::Ref<engine::GameObject> m_finger2;
    // The diamond counter panel, the target the chest's diamonds fly to.
    engine::Ref<engine::GameObject> m_diamonds;
    engine::Ref<engine::Text> m_txtDistance;
    engine::Ref<engine::Text> m_txtDiamonds;
    engine::Ref<engine::Animator> m_finger1Anim;
    engine::Ref<engine::Animator> m_finger2Anim;
    float m_prevRealTime = 0;
    engine::Ref<engine::Image> m_fuelBarImage;  // filled image, fill amount 0 .. 1
    engine::Ref<engine::GameObject> m_fuelBar;  // carries an effect runner; resting scale 2
    engine::Ref<engine::GameObject> m_txtOutOfFuel;

    static constexpr const char* kJumpLabelSound = "start_jetpack_fx";
    static constexpr float kJumpLabelTime = 1.4f;
    static constexpr float kFuelBarScale = 2;

    void ShowJumpText();
    void StartFxGood();
    void StartFxPerfect();
    void StartFxFail();
    void StartFxTxt(engine::GameObject* go);
    void ShowButtonNext(int finger, bool isShow);
    void onClickNextTutorial(int finger);
    void ShowFuelBar(bool isShow);
    void ShowDiamonds(bool isShow, int diamonds);
    void AddDiamonds(int prev, int target, float delay);

    // "12 m": the distance rounded to whole metres (halves away from zero).
    static std::string DistanceText(float metres);

protected:
    void Start() override;
    void Update() override;
};

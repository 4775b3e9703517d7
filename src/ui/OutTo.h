#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

// The on-screen debug console of development builds: numbered channels of text, one button per
// channel in use to switch the view, and a button that shows or hides the panel. The UI hub
// clones it from a template and registers the clone; until then, and in release builds where
// there is none, every write is dropped after one test.
class OutTo : public engine::Component {
public:
    static inline OutTo* _instance = nullptr;
    static inline OutTo* m_instancedObj = nullptr;

    engine::Ref<engine::GameObject> m_buttons;  // channel buttons; the last child is cloned for new ones
    engine::Ref<engine::GameObject> m_core;     // the panel
    engine::Ref<engine::Text> m_text;
    int m_currChannel = 0;
    std::vector<std::string> m_listStrings;
    std::vector<int> m_channels;

    static bool IsHaveInstanced() { return _instance && m_instancedObj; }
    static void Out(int channel, std::string_view str);
    static void Out(std::string_view str) { Out(0, str); }
    static void Clear();
    static void SelectChannel(int channel);

    void SetInstancedObj(OutTo* outTo);
    void _Out(int channel, std::string_view str);
    void AddStr(int channel, std::string_view str);
    void _SelectChannel(int channel);
    std::string GetStr(int channel) const;
    void _Clear();
    void onClickShow();
    engine::GameObject* GetLastButton() const;
    void AddButton(int channel);
    void SetBtnListener(engine::GameObject* goBtn, int channel);
    const std::vector<int>& GetChannels() const { return m_channels; }

protected:
    void Awake() override;
    void OnDestroy() override;
};

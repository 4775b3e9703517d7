/*
 * Collects debug text per channel and shows one channel at a time in a single label. A static Out
 * writes to the trace first and then to the registered console, where AddStr appends the line and,
 * for a new channel, asks for a button. When the line belongs to the channel on view, the label is
 * set again from the whole stored string. Channel numbers index m_listStrings, while m_channels
 * lists the numbers already met.
 */
#include "ui/OutTo.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void OutTo::Awake() {
    m_listStrings.clear();
    m_channels.clear();
    _instance = this;
    _Clear();
    // The button already in the row serves channel 0; listing 0 as met keeps AddStr from cloning
    // another for it.
    SetBtnListener(GetLastButton(), 0);
    m_channels.push_back(0);
}

void OutTo::OnDestroy() {
    if (_instance == this) _instance = nullptr;
    if (m_instancedObj == this) m_instancedObj = nullptr;
}

void OutTo::Out(int channel, std::string_view str) {
    // The trace keeps every debug line, with or without a console on screen.
    if (engine::Trace::enabled())
        engine::TraceLine("debug").Field("channel", channel).Field("text", str).Write();
    if (!IsHaveInstanced()) return;
    _instance->_Out(channel, str);
}

void OutTo::Clear() {
    if (IsHaveInstanced()) _instance->_Clear();
}

void OutTo::SelectChannel(int channel) {
    if (IsHaveInstanced()) _instance->_SelectChannel(channel);
}

void OutTo::SetInstancedObj(OutTo* outTo) {
    m_instancedObj = outTo;
}

void OutTo::_Out(int channel, std::string_view str) {
    AddStr(channel, str);
    if (channel == m_currChannel) _SelectChannel(channel);
}

void OutTo::AddStr(int channel, std::string_view str) {
    if (channel < 0) return;  // channels are numbered from 0
    const auto index = static_cast<std::size_t>(channel);
    // Gaps are filled with empty strings: a first line on channel 3 grows the list to 4, yet only
    // channel 3 gets a button.
    if (m_listStrings.size() <= index) m_listStrings.resize(index + 1);
    if (std::find(m_channels.begin(), m_channels.end(), channel) == m_channels.end()) {
        m_channels.push_back(channel);
        AddButton(channel);
    }
    std::string& text = m_listStrings[index];
    text.append(str);
    text.push_back('\n');
}

void OutTo::_SelectChannel(int channel) {
    m_currChannel = channel;
    if (m_text) m_text->text(GetStr(channel));
}

std::string OutTo::GetStr(int channel) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= m_listStrings.size()) return "";
    return m_listStrings[static_cast<std::size_t>(channel)];
}

// Empties the label alone. The stored strings stay, so the next line on the channel in view brings
// its earlier text back.
void OutTo::_Clear() {
    if (m_text) m_text->text("");
}

void OutTo::onClickShow() {
    if (m_core) m_core->SetActive(!m_core->activeSelf());
}

engine::GameObject* OutTo::GetLastButton() const {
    if (!m_buttons) return nullptr;
    const engine::Transform& row = m_buttons->transform();
    if (row.childCount() == 0) return nullptr;
    return &row.GetChild(row.childCount() - 1)->gameObject();
}

void OutTo::AddButton(int channel) {
    engine::GameObject* last = GetLastButton();
    if (!last) return;
    engine::GameObject* clone = scene().Instantiate(*last, &m_buttons->transform());
    if (!clone) return;
    // The row has no layout of its own: each new button goes one width to the right.
    if (auto* from = last->GetComponent<engine::RectTransform>()) {
        // The step is the width plus a gap of 8: a button 40 wide at x = 100 puts its clone at
        // 148.
        auto* to = engine::RectTransform::Of(*clone);
        to->anchoredPosition(from->anchoredPosition() + glm::vec2(from->sizeDelta().x + 8, 0));
    }
    clone->name("Channel" + std::to_string(channel));
    SetBtnListener(clone, channel);
}

void OutTo::SetBtnListener(engine::GameObject* goBtn, int channel) {
    if (!goBtn) return;
    if (auto* button = goBtn->GetComponent<engine::Button>()) {
        // Removing first leaves the button with one listener, even if the clone brought its
        // source's along. The new one captures just the number and goes through the static
        // SelectChannel, so it holds no pointer to this console.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([channel] { SelectChannel(channel); });
    }
    if (auto* label = goBtn->GetComponentInChildren<engine::Text>(true)) label->text(std::to_string(channel));
}

/*
 * Steps the worn skin number up by one, stores it, then applies it; with 19 skins, 18 wraps to 0.
 */
#include "cosmetics/SkinSwitchTemp.h"

#include "cosmetics/SkinChange.h"
#include "profile/Stats.h"

int SkinSwitchTemp::Next() {
    int next = Stats::CharSkin() + 1;
    if (next >= m_skinsAmount || next < 0) next = 0;
    Stats::CharSkin(next);
    return next;
}

void SkinSwitchTemp::SwitchSkin() {
    const int next = Next();
    if (SkinChange::Instance) SkinChange::Instance->SetCharSkin(next);
}

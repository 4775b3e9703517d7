/*
 * Waits out its duration, then plays the sound without further delay.
 */
#include "fx/FxPlaySound.h"

#include "fx/SoundsMan.h"

void FxPlaySound::Update() {
    if (effectTime < 0 || GetLifeTime() < effectTime) return;
    SoundsMan::Play(_nameSound, 0);
}

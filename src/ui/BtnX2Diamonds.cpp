#include "ui/BtnX2Diamonds.h"

// The chest rewards work fills the offer rules; until then the offer is never made.
void BtnX2Diamonds::CheckButton() {
    Show(false);
}

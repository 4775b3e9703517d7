#pragma once

class BuyJetPackButton;

// One row of a shop tab's catalogue, set in the scene: the item's button and its default price
// in diamonds (remote settings may replace it).
struct JetPacks {
    BuyJetPackButton* JetPackButton = nullptr;
    int price = 0;
};

#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng
class MultiBuyButton;

// The selector of how many tickets one press of a ticket row buys. Shown with the ShoppingSpree
// perk; with the Hotkeys perk the digit keys 1 to 4 pick the first four buttons.
class MultiBuyPanel : public eng::SceneSingleton<MultiBuyPanel> {
public:
    std::vector<eng::Weak<MultiBuyButton>> buttons;
    // The shop lists that move down to make room for the selector.
    std::vector<eng::Weak<eng::RectTransform>> shopTransforms;
    float ticketShopRectTop = 0;
    eng::Weak<eng::GameObject> panel;
    int multiBuyCount = 1;

    // The price of the next unit of an upgrade: 0 when nothing is left to buy.
    static double GetPrice(int currentCount, int maxBuyCount, double basePrice, float priceIncrease);
    // multiBuyCount units at the base price (1 without a selector in the scene).
    static double GetPrice(double basePrice);
    // Units one press buys: 1 for an upgrade; else the selection, capped by what is left when there
    // is a cap (maxCount > 0).
    static int GetBuyCount(bool isUpgrade, int currentCount, int maxCount);
    // The selection, 1 without a selector in the scene.
    static int MultiBuyCount();

    void Show();
    // The selector is shown (digit keys act only then).
    bool IsShown() const;
    void OnButtonPressed(MultiBuyButton* button);

    void Start() override;
    void Update() override;
};

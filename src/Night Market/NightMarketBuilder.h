#pragma once

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng
class NightMarket;

// The night market screen on a canvas of its own, and its open button on the table's HUD beside
// the money.
NightMarket* BuildNightMarket(eng::GameObject* hudCanvas, eng::RectTransform* moneyGroup);

#pragma once
#include <memory>
#include <string>

namespace eng {
class GameObject;
class Sprite;
}  // namespace eng
class ShopPanel;
class TicketShop;

// The look of the shops: the row template and the ticket shop panel at the side of the table.
class ShopRowBuilder {
public:
    static constexpr float ROW_HEIGHT = 110;
    // The share of the canvas width beside the table, and the room left above for the money label.
    static constexpr float SIDE_SHARE = 0.2f;
    static constexpr float TOP_MARGIN = 150;

    // One shop row under `parent` (a list with a vertical layout).
    static ShopPanel* Build(eng::GameObject* parent);
    // The ticket shop panel on the left of `canvas`: tabs, the multi-buy strip, the ticket list
    // with its act pages, and an empty upgrades tab for the upgrade shop's rows.
    static TicketShop* BuildTicketShopPanel(eng::GameObject* canvas);

    // A sprite of the design data's folders by name; null without a log line when none has it.
    static std::shared_ptr<eng::Sprite> FindSprite(const std::string& name);
    static void MoveBefore(eng::GameObject* obj, eng::GameObject* sibling);
};

// The scene's entry: see ShopRowBuilder::BuildTicketShopPanel.
TicketShop* BuildTicketShopPanel(eng::GameObject* canvas);

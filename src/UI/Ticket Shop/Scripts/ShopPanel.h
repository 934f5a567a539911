#pragma once
#include <string>
#include <vector>

#include "UI/Ticket Shop/Scripts/ShopItemData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Label;
}  // namespace eng
class ProgressBar;
class ShopPanelLevelLabel;

// One row of a shop: icon, title, price, level bar and label, jackpot badges. A press buys it when
// it is unlocked, not sold out, the table has room and the wallet can pay; the shop hears of every
// bought unit through OnBought.
class ShopPanel : public eng::Component {
public:
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Label> titleLabel;
    eng::Weak<eng::Label> priceLabel;
    eng::Weak<eng::Label> levelUpLabel;
    float levelUpLabelMoveYAmount = 20;
    float levelUpLabelMoveDuration = 0.5f;
    eng::Weak<eng::Button> button;
    eng::Weak<eng::GameObject> levelLabelBarGroup;
    eng::Weak<ProgressBar> levelBar;
    eng::Weak<ShopPanelLevelLabel> levelLabel;
    std::vector<eng::Weak<eng::GameObject>> lockedObjects;
    std::vector<eng::Weak<eng::GameObject>> nonlockedObjects;
    bool comingSoonPanel = false;
    eng::Weak<eng::Image> jackpotIcon;
    eng::Color jackpotTextcolor{1.0f, 0.84f, 0.3f, 1};
    eng::Weak<eng::Image> superJackpotIcon;
    eng::Color superJackpotTextcolor{0.55f, 0.85f, 1.0f, 1};
    eng::Color allBoughtColor{0.55f, 0.55f, 0.55f, 1};

    eng::Vec2 levelUpLabelStartPos{};
    ShopItemData Data;
    eng::Event<ShopPanel*, const ShopItemData&> OnBought;
    eng::Event<ShopPanel*> OnLockedUpdated;
    bool IsLocked = false;
    bool AllBought = false;

    // Prices above this grant "Spend all the worlds money".
    static constexpr double ACHIEVEMENT_PRICE = 2e14;

    double CurrentPrice() { return CalculatePrice(); }
    bool IsTicketRow() const;
    bool IsUpgradeRow() const;
    float LevelProgress() const { return levelProgress_; }

    void UpdatePanel(const ShopItemData& data);
    double CalculatePrice();
    // count -1: a press of the row (multi-buy applies); a positive count: a machine purchase of that
    // many units at the bare base price. True only when units were delivered.
    bool TryBuy(int count);
    void Buy(int count);
    void SetLocked(bool locked);
    void UpdateAllBought(bool allBought, bool reset);
    void SetLevelProgress(int level, float progress, bool ticketLevelMaxed);
    void PlayLevelUpEffect();
    void UpdateJackpotIcon();

    // The row's resolved title text (the string tables when present, else the row's id).
    static std::string ResolveTitle(const ShopItemData& data);

    // The row's own set-up when it is created: the press buys, the bar starts empty.
    void OnCreated();
    void Awake() override;

private:
    bool created_ = false;
    eng::Subscription titleSub_;
    float levelProgress_ = 0;
};

/*
 * Runs one shop row from set-up to sale. OnCreated wires the press once, and UpdatePanel fills the
 * row from a ShopItemData that price, title and badges then read back from Data. A press goes
 * through TryBuy, which checks the row and the table, takes the money and hands over to Buy, which
 * raises OnBought once per unit. Lock, sold-out and level state are pushed in from outside through
 * their setters.
 */
#include "UI/Ticket Shop/Scripts/ShopPanel.h"

#include <algorithm>

#include "General/AudioManager.h"
#include "General/BigNumFormatter.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/MultiBuyPanel.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace {
constexpr const char* DAY_JOB_ID = "Day Job";
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
void SetShown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

bool ShopPanel::IsTicketRow() const {
    StaticData* data = StaticData::Current();
    return data && data->ticketData.Contains(Data.id);
}

// An id found in both tables counts as a ticket.
bool ShopPanel::IsUpgradeRow() const {
    StaticData* data = StaticData::Current();
    return data && !IsTicketRow() && data->upgradeData.Contains(Data.id);
}

std::string ShopPanel::ResolveTitle(const ShopItemData& data) {
    // An entry the tables lack comes back as its key: the id reads better.
    const std::string& text = data.title.GetLocalizedString();
    return text.empty() || text == data.title.Key() ? data.id : text;
}

void ShopPanel::Awake() {
    // A row wired before it woke (authored in a scene) sets itself up now; a built row is set up by
    // its builder once its parts are in place.
    if (button.Get()) OnCreated();
}

void ShopPanel::OnCreated() {
    // Both Awake and a builder can get here; a second pass would subscribe the press again, and
    // one press would then buy twice.
    if (created_) return;
    created_ = true;
    if (!comingSoonPanel)
        if (eng::Button* b = button.Get()) subscriptions += b->onClick.Subscribe([this] { TryBuy(-1); });
    if (ProgressBar* bar = levelBar.Get()) bar->Current = 0;
    levelProgress_ = 0;
    // Remembered before any effect runs, because PlayLevelUpEffect moves the label and needs its
    // resting place to start again.
    if (eng::Label* l = levelUpLabel.Get())
        if (eng::RectTransform* rt = l->rectTransform()) levelUpLabelStartPos = rt->anchoredPosition;
}

void ShopPanel::UpdatePanel(const ShopItemData& data) {
    // Stored first: CalculatePrice and UpdateJackpotIcon below work from Data, not from the
    // parameter.
    Data = data;
    if (ShopPanelLevelLabel* l = levelLabel.Get()) l->Init(data.id);
    // The level label writes nothing for a Final Chance ticket, so its bar group is hidden too.
    if (Ticket::IsFinalChanceTicket(data.id))
        if (eng::GameObject* g = levelLabelBarGroup.Get()) g->SetActive(false);
    if (eng::Image* i = icon.Get())
        if (data.iconSprite) i->sprite = data.iconSprite;
    if (eng::Label* t = titleLabel.Get()) t->SetText(ResolveTitle(data));
    // The title follows later changes of language.
    titleSub_ = data.title.OnStringChanged([this](const std::string&) {
        // Reads the member rather than the captured call's argument, which may be gone by the time
        // the language changes.
        if (eng::Label* t = titleLabel.Get()) t->SetText(ResolveTitle(Data));
    });
    CalculatePrice();
    UpdateJackpotIcon();
}

// Works out what a press costs now and also rewrites the price label, red when the wallet cannot
// pay, so call it after anything that changes price or money. A ticket with base price 10, a loan
// factor of 1.5 and multi-buy 5 costs 10 x 1.5 x 5 = 75. A row in neither table keeps its rounded
// base price.
double ShopPanel::CalculatePrice() {
    double price = Data.basePrice;
    if (IsTicketRow()) {
        // The Day Job is the work a broke player can always take: loans raise every other ticket.
        // At 1 any money buys it (1 x 1.5 would round to 2, out of reach of a run that starts with 1).
        if (Data.id != DAY_JOB_ID) price = price * LoanPanel::GetTicketPriceMult();
        price = price * MultiBuyPanel::MultiBuyCount();
    } else if (IsUpgradeRow()) {
        SaveData* save = SaveData::Current();
        const UpgradeSaveData* record = save ? save->layerOne.upgradeDataDict.Find(Data.id) : nullptr;
        // No save or no record counts as nothing bought yet. An upgrade sold only once skips the
        // multi-buy formula below and keeps its base price.
        const int bought = record ? record->buyCount : 0;
        if (Data.upgradeCount != 1)
            price = MultiBuyPanel::GetPrice(bought, Data.upgradeCount, Data.basePrice, Data.priceIncrease);
    }
    price = Helper::Round(price);
    if (eng::Label* l = priceLabel.Get()) {
        l->SetText("$ " + BigNumFormatter::ToFormattedString(price, false, 1));
        l->color = ShopTableLink::CanAfford(price) ? eng::Color{1, 1, 1, 1} : eng::Color{1, 0, 0, 1};
    }
    return price;
}

bool ShopPanel::TryBuy(int count) {
    if (IsLocked || AllBought) return false;
    const bool press = count < 0;
    bool refused = false;
    if (IsTicketRow()) {
        // A press asks room for the whole multi-buy amount, so with x5 chosen the table must
        // accept five tickets or no money is taken.
        const int n = press ? MultiBuyPanel::MultiBuyCount() : count;
        if (!ShopTableLink::CanBuyTickets(n)) {
            ShopTableLink::ShowTableFullPopup();
            refused = true;
        }
    }
    // A machine pays the bare base price per unit: no loan factor, no multi-buy, no rounding.
    const double amount = press ? CalculatePrice() : Data.basePrice * count;
    // The refusal is tested first, so TrySubtract never takes money for tickets that have no room.
    if (!refused && ShopTableLink::TrySubtract(amount)) {
        if (press && amount > ACHIEVEMENT_PRICE)
            ShopTableLink::TriggerAchievement("Spend all the worlds money");
        Buy(count);
        return true;
    }
    if (ShopTableLink::DeveloperFreeBuy()) {
        Buy(count);
        return true;
    }
    AudioManager::Play("error", 1.0f);
    return false;
}

// Delivers without charging; TryBuy has dealt with payment before it calls this. A negative count
// is a press and plays the sound, while a machine purchase stays silent.
void ShopPanel::Buy(int count) {
    int units = count;
    if (count < 0) {
        AudioManager::Play("buy", 0.7f);
        units = IsUpgradeRow() ? 1 : MultiBuyPanel::GetBuyCount(false, 0, Data.upgradeCount);
    }
    // The row may be destroyed by a handler (a scene reload); keep only what outlives that.
    eng::Weak<ShopPanel> self(this);
    // A copy, since a reference into Data would dangle if a handler destroyed the row during the
    // loop.
    const ShopItemData data = Data;
    for (int i = 0; i < units; ++i) {
        if (!self.Get()) return;
        OnBought.Invoke(this, data);
    }
    // Handlers may have changed the bought count or the wallet, so price and colour are worked out
    // afresh.
    if (self.Get()) CalculatePrice();
}

void ShopPanel::SetLocked(bool locked) {
    IsLocked = locked;
    for (auto& g : lockedObjects)
        if (eng::GameObject* o = g.Get()) o->SetActive(locked);
    for (auto& g : nonlockedObjects)
        if (eng::GameObject* o = g.Get()) o->SetActive(!locked);
    // Raised on every call, even when the state did not change.
    OnLockedUpdated.Invoke(this);
}

void ShopPanel::UpdateAllBought(bool allBought, bool reset) {
    // Nothing below runs unless the flag changes, so a reset has an effect only on a row whose
    // state flips.
    if (AllBought == allBought) return;
    AllBought = allBought;
    SetShown(priceLabel.Get(), !allBought);
    if (eng::Button* b = button.Get()) b->SetInteractable(!allBought);
    const eng::Color tint = reset ? eng::Color::White() : allBoughtColor;
    if (eng::Label* t = titleLabel.Get()) t->color = tint;
    if (eng::Image* i = icon.Get()) i->color = tint;
    // The level label hides its parent for a one-time upgrade not yet bought; selling out shows
    // the parent again so that "Owned" can be read.
    if (ShopPanelLevelLabel* l = levelLabel.Get()) {
        eng::GameObject* parent = l->gameObject()->parent();
        if (parent && allBought)
            parent->SetActive(true);
        else if (parent && reset)
            parent->SetActive(false);
    }
}

// The level number is ignored because the label looks it up in the save. Progress 1.3 is stored as
// 1, and -0.2 as 0.
void ShopPanel::SetLevelProgress(int, float progress, bool ticketLevelMaxed) {
    if (AllBought) return;
    // A bar shows 0..1 only: a broken need (0 or less) or a carried overshoot must not overflow it.
    float value = ticketLevelMaxed ? 1.0f : progress;
    // Written as a negated test because NaN fails every comparison; std::min below would let it
    // through to the bar.
    if (!(value >= 0)) value = 0;  // NaN too
    levelProgress_ = std::min(value, 1.0f);
    if (ProgressBar* bar = levelBar.Get()) {
        bar->Current = levelProgress_;
        bar->UpdateBar();
    }
    if (ShopPanelLevelLabel* l = levelLabel.Get()) l->UpdateLabel();
}

void ShopPanel::PlayLevelUpEffect() {
    AudioManager::Play("levelUp", 1.0f);
    eng::Label* label = levelUpLabel.Get();
    if (!label) return;
    eng::RectTransform* rt = label->rectTransform();
    if (!rt) return;
    // Position, running tweens and alpha are all reset so that a second level-up during the first
    // starts cleanly. A label resting at y -6 with the default move of 20 rises to 14 while it
    // fades.
    rt->anchoredPosition = levelUpLabelStartPos;
    eng::Tweens::Kill(rt);
    eng::Tweens::Kill(label);
    label->color.a = 1;
    label->gameObject()->SetActive(true);
    eng::UITweens::AnchorPosY(rt, levelUpLabelStartPos.y + levelUpLabelMoveYAmount, levelUpLabelMoveDuration);
    // The label can be destroyed before the fade ends, so the callback holds it weakly.
    eng::Weak<eng::Label> weak(label);
    eng::UITweens::Fade(label, 0, levelUpLabelMoveDuration).OnComplete([weak] {
        if (eng::Label* l = weak.Get()) l->gameObject()->SetActive(false);
    });
}

// Both badges can show together, but the title has one colour and the super jackpot wins. Without
// a save both are hidden and the title is white.
void ShopPanel::UpdateJackpotIcon() {
    SaveData* save = SaveData::Current();
    const bool jp = save && Contains(save->layerOne.jackpotsGotten, Data.id);
    const bool sjp = save && Contains(save->layerOne.superJackpotsGotten, Data.id);
    SetShown(jackpotIcon.Get(), jp);
    SetShown(superJackpotIcon.Get(), sjp);
    if (eng::Label* t = titleLabel.Get())
        t->color = sjp ? superJackpotTextcolor : jp ? jackpotTextcolor : eng::Color::White();
}

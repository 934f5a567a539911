/*
 * Reads and changes the run's money in the save and keeps the label in step with it. A change
 * writes the save, then refreshes the label, and raises the event last, so listeners see the new
 * amount in both places. Without a save the changes do nothing and raise no event.
 */
#include "Player/PlayerWallet.h"

#include "General/BigNumFormatter.h"
#include "General/Helper.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"

double PlayerWallet::Money() const {
    SaveData* save = SaveData::CurrentOrNull();
    return save ? Helper::Round(save->layerOne.money) : 0.0;
}

void PlayerWallet::AddMoney(double amount, const std::string& source) {
    // A zero amount ends here, with no punch and no event. A negative one goes through but does
    // not count as earned below.
    if (amount == 0) return;
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    save->AddMoney(amount);
    UpdateMoneyLabel();
    Punch();
    if (amount > 0 && source != "Loan" && source != "Reward")
        if (ProgressionManager* progression = ProgressionManager::Current()) progression->OnMoneyEarned(amount);
    OnMoneyUpdated.Invoke();
}

bool PlayerWallet::TrySubtract(double amount) {
    SaveData* save = SaveData::CurrentOrNull();
    // A refused payment leaves money, label and listeners untouched.
    if (!save || amount < 0 || !CanAfford(amount)) return false;
    save->SetMoney(Money() - amount);
    UpdateMoneyLabel();
    Punch();
    OnMoneyUpdated.Invoke();
    return true;
}

void PlayerWallet::ForceSubtract(double amount) {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    // No check against the balance here, unlike TrySubtract().
    save->SetMoney(Money() - amount);
    UpdateMoneyLabel();
    Punch();
    OnMoneyUpdated.Invoke();
}

void PlayerWallet::ResetMoney() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    save->SetMoney(0);
    UpdateMoneyLabel();
    OnMoneyUpdated.Invoke();
}

void PlayerWallet::SetMoney(double money) {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    save->SetMoney(money);
    UpdateMoneyLabel();
    Punch();
    OnMoneyUpdated.Invoke();
}

void PlayerWallet::UpdateMoneyLabel() {
    if (eng::Label* label = moneyLabel.Get())
        label->SetText(BigNumFormatter::ToFormattedString(Money(), false, 1));
}

void PlayerWallet::Punch() {
    eng::GameObject* group = moneyGroup.Get();
    if (!group) return;
    // Finishes a punch still running, so the new one starts from the resting scale instead of
    // adding to a stretched one.
    eng::Tweens::Complete(&group->transform());
    eng::Tweens::PunchScale(group->transform(), eng::Vec2{1, 1} * moneyPunchScale, moneyPunchScaleDuration,
                            moneyPunchScaleVibrato, 1);
}

#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class GameObject;
class Label;
}  // namespace eng

// The run's money as the game sees it. The amount lives in the save document's run layer; every
// change goes through here, is rounded to whole units and raises OnMoneyUpdated.
class PlayerWallet : public eng::SceneSingleton<PlayerWallet> {
public:
    eng::Weak<eng::GameObject> moneyGroup;
    eng::Weak<eng::Label> moneyLabel;
    float moneyPunchScale = 0.13f;
    float moneyPunchScaleDuration = 0.3f;
    int moneyPunchScaleVibrato = 14;
    eng::Event<> OnMoneyUpdated;

    // 0 without a save document.
    double Money() const;
    void AddMoney(double amount, const std::string& source);
    bool CanAfford(double amount) const { return amount <= Money(); }
    bool TrySubtract(double amount);
    void ForceSubtract(double amount);
    void ResetMoney();
    void SetMoney(double money);
    void UpdateMoneyLabel();
    // For the player controller after a load.
    void RaiseMoneyUpdated() { OnMoneyUpdated.Invoke(); }

private:
    void Punch();
};

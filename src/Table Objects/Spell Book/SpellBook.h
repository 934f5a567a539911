#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

class AnimatedUIPanel;
class Spell;
namespace eng {
class RectTransform;
}

// The spell book: a small panel of spells that shows beside the open ticket. It stays in the
// scene and does nothing until it is unlocked for the run (its upgrade or the Magic perk).
class SpellBook : public eng::SceneSingleton<SpellBook> {
public:
    eng::Weak<AnimatedUIPanel> animatedPanel;
    float RechargeSpeedMult = 1;  // "Spell Charge Speed"
    // Every spell among the book's children, inactive ones included; filled on the first frame.
    std::vector<eng::Weak<Spell>> spells;
    bool CanUse = false;  // unlocked for this run; nothing clears it within a run
    // The rectangle that follows the open ticket (the panel scales inside it).
    eng::Weak<eng::RectTransform> followRect;
    // Canvas units between the card's edge and the panel.
    float followMargin = 24;

    // How fast spells recharge: the upgrade's factor and the egg timer.
    float RechargeMult() const;
    static float CurrentRechargeMult();
    bool IsShown() const;
    void Show();
    void Hide();

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FollowOpenTicket();
};

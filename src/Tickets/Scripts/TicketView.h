#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

class Ticket;
namespace eng {
class GameObject;
class Label;
class Sprite;
class SpriteRenderer;
class WorldText;
}  // namespace eng

// Puts a ticket's state on its drawn parts once a frame: the card art, the printed text, the
// multiplier and too-weak labels, the cash-out button with its value and the Final Chance panel.
// The ticket itself only keeps plain state, so it plays the same with or without a picture.
class TicketView : public eng::Component {
public:
    eng::Weak<Ticket> ticket;
    eng::Weak<eng::SpriteRenderer> bg;
    eng::Weak<eng::WorldText> label;
    eng::Weak<eng::WorldText> multLabel;
    eng::Weak<eng::WorldText> scratchStrengthTooLowLabel;
    eng::Weak<eng::WorldText> finalChanceWinChanceLabel;
    eng::Weak<eng::GameObject> cashOutButton;
    eng::Weak<eng::Label> cashOutButtonLabel;
    // The card's size in world units (the art is scaled to it; a missing art is a quad this big).
    float cardWidth = 3, cardHeight = 4;
    // The multiplier label's scale punch when the multiplier changes.
    float multPunchScale = 0.2f;
    float multPunchDuration = 0.4f;
    // Entry of the too-weak warning.
    std::string tooWeakEntry = "ticket_coin_too_weak";

    void LateUpdate() override;
    // The same step, for tests and tools that do not run frames.
    void Sync();

private:
    void SetBgSprite(const std::string& name);
    std::string shownBg;
    bool bgSet = false;
    // The ticket's multiplier punches already played on the label.
    int shownMultPunches = 0;
    std::shared_ptr<eng::Sprite> plainCard;
};

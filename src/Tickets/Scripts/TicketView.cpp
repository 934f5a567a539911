/*
 * Copies a ticket's plain state onto the renderers and labels that draw it, one way only: nothing
 * here writes back to the ticket. LateUpdate runs Sync, which compares each value with what is
 * shown before setting it, so an unchanged ticket causes no new text or activation. The drawn
 * parts are weak handles and a missing one is skipped, so a card can do without some of them.
 */
#include "Tickets/Scripts/TicketView.h"

#include "Localization/LocalizationManager.h"
#include "Tickets/Scripts/Ticket.h"
#include "Tickets/Scripts/TicketSprites.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"

void TicketView::LateUpdate() {
    Sync();
}

void TicketView::SetBgSprite(const std::string& name) {
    eng::SpriteRenderer* art = bg.Get();
    if (!art) return;
    // Remembered even when no art is found, so a missing name is not looked up again every frame.
    shownBg = name;
    bgSet = true;
    std::shared_ptr<eng::Sprite> sprite = TicketSprites::Find(name);
    if (!sprite) {
        // No art yet: a plain card of the layout's size in the renderer's colour.
        if (!plainCard) {
            // A 3 by 4 card gives a 300 by 400 rect, made once and reused for later missing art.
            plainCard = std::make_shared<eng::Sprite>(
                nullptr,
                eng::IntRect{0, 0, static_cast<int>(cardWidth * 100), static_cast<int>(cardHeight * 100)});
            plainCard->name = "Plain card";
        }
        sprite = plainCard;
    }
    art->sprite = sprite;
    const eng::Vec2 size = sprite->WorldSize();
    // Width and height scale separately, so art of other proportions still fills the card: 1.5 by
    // 4 on a 3 by 4 card gives {2, 1}. The size test prevents a division by zero.
    if (size.x > 0 && size.y > 0) art->transform().localScale = {cardWidth / size.x, cardHeight / size.y};
}

void TicketView::Sync() {
    Ticket* t = ticket.Get();
    if (!t) return;
    if (!bgSet || shownBg != t->bgSpriteName) SetBgSprite(t->bgSpriteName);
    if (eng::WorldText* l = label.Get(); l && l->Text() != t->labelText) l->SetText(t->labelText);
    if (eng::WorldText* l = multLabel.Get()) {
        if (l->gameObject()->activeSelf() != t->multLabelEnabled)
            l->gameObject()->SetActive(t->multLabelEnabled);
        if (l->Text() != t->multLabelText) l->SetText(t->multLabelText);
        // Comparing counts plays one punch per change seen; several punches between two calls play
        // as one.
        if (shownMultPunches != t->multLabelPunchCount) {
            shownMultPunches = t->multLabelPunchCount;
            // A punch already swinging ends first, so the label always comes back to its own size.
            eng::Transform& tr = l->transform();
            eng::Tweens::Complete(&tr);
            eng::Tweens::PunchScale(tr, {multPunchScale, multPunchScale}, multPunchDuration, 10, 1);
        }
    }
    if (eng::WorldText* l = scratchStrengthTooLowLabel.Get()) {
        if (l->gameObject()->activeSelf() != t->scratchStrengthTooLowLabelVisible)
            l->gameObject()->SetActive(t->scratchStrengthTooLowLabelVisible);
        if (t->scratchStrengthTooLowLabelVisible) {
            const std::string text = LocalizationManager::GetString(tooWeakEntry);
            if (l->Text() != text) l->SetText(text);
        }
    }
    if (eng::WorldText* l = finalChanceWinChanceLabel.Get()) {
        const bool show = t->finalChanceWinChancePanelVisible;
        if (l->gameObject()->activeSelf() != show) l->gameObject()->SetActive(show);
        if (show && l->Text() != t->finalChanceWinChanceText) l->SetText(t->finalChanceWinChanceText);
    }
    if (eng::GameObject* button = cashOutButton.Get()) {
        if (button->activeSelf() != t->cashOutButtonVisible) button->SetActive(t->cashOutButtonVisible);
    }
    if (eng::Label* l = cashOutButtonLabel.Get(); l && l->text != t->cashOutButtonText)
        l->SetText(t->cashOutButtonText);
}

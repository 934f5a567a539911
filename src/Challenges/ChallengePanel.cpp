/*
 * Draws one challenge entry from its row and the save. UpdateData keeps the caller's pointer, so
 * the row must outlive its use here, and it ends in UpdateState, which works out Hidden and
 * completed afresh. SetSelected touches only the outline, so the selection can change without
 * reading the save.
 */
#include "Challenges/ChallengePanel.h"

#include "Challenges/ChallengeData.h"
#include "Challenges/ChallengeManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/TicketData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Image.h"

namespace {
void SetShown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

void ChallengePanel::UpdateData(const ChallengeData* data) {
    Data = data;
    if (data) {
        const std::string name = TicketData::GetSharedID(data->id);
        defaultSprite = eng::SpriteAssets::Find("Challenges", name);
        if (!defaultSprite) eng::Log::Error("Could not find challenge icon \"" + name + "\"");
        // A failed lookup assigns null here too, so the entry does not keep the picture of an
        // earlier row.
        if (eng::Image* i = icon.Get()) i->sprite = defaultSprite;
    }
    UpdateState();
}

void ChallengePanel::UpdateState() {
    const SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    // An entry without a row counts as locked and shows the question mark.
    Hidden = !Data || !ChallengeManager::IsChallengeUnlocked(*Data);
    completed = false;
    if (Data && save)
        for (const std::string& id : save->completedChallenges)
            if (id == Data->id) completed = true;
    SetShown(checkmarkIcon.Get(), completed);
    SetShown(icon.Get(), !Hidden);
    SetShown(questionMarkIcon.Get(), Hidden);
    if (eng::Image* i = icon.Get()) i->color = completed ? eng::Color::White() : notCompletedIconTint;
    if (eng::Image* b = bg.Get()) b->color = Hidden ? lockedColor : defaultColor;
    SetShown(outline.Get(), selected);
}

void ChallengePanel::SetSelected(bool value) {
    selected = value;
    SetShown(outline.Get(), selected);
}

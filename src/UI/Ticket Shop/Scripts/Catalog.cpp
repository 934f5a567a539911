/*
 * Sizes one catalog page once, at Start: ContainsFinalChance picks tall or short, and that choice
 * sets both the background sprite and the height.
 */
#include "UI/Ticket Shop/Scripts/Catalog.h"

#include "Save System/SaveData.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

// Without a save only the second test counts: if MAX_ACT were 4, pages 3 and up would be tall.
bool Catalog::ContainsFinalChance(int act) {
    SaveData* save = SaveData::Current();
    return (save && act == save->currentAct) || act >= TicketShop::MAX_ACT - 1;
}

void Catalog::Start() {
    const bool tall = ContainsFinalChance(act);
    if (eng::Image* bg = bgImage.Get()) {
        const auto& sprite = tall ? defaultSprite : shortSprite;
        // A null sprite leaves the image as it is.
        if (sprite) bg->sprite = sprite;
    }
    const float h = tall ? height : shortHeight;
    // In a list the layout decides the height; the page asks for at least its own.
    if (auto* element = GetComponent<eng::LayoutElement>())
        element->minHeight = h;
    else if (auto* rt = eng::RectTransform::Of(gameObject()))
        rt->SetSizeWithCurrentAnchors(1, h);
}

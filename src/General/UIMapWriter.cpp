/*
 * Takes a snapshot of the running game as JSON and writes it to a file at a fixed interval. Build
 * gathers one section from each helper, which reads the live singletons at that moment and answers
 * with null, an empty list or a placeholder when its source is absent. Card windows and table
 * items go through ScreenRectOfWorld, so their rectangles share one pixel format. Tick counts the
 * time and WriteNow does the writing.
 */
#include "General/UIMapWriter.h"

#include <algorithm>
#include <cmath>

#include "Localization/LocalizationManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "Ending/EndingManager.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/UIMap.h"

namespace {

using ojson = nlohmann::ordered_json;

// Keeps one decimal: 12.34 becomes 123.4, rounds to 123 and returns as 12.3.
float Round1(float v) {
    return std::round(v * 10.0f) / 10.0f;
}

// Window-pixel bounds of a world-space quad given by its corners.
ojson ScreenRectOfWorld(const eng::Vec2 (&corners)[4]) {
    eng::Camera* camera = eng::Camera::Main();
    // Four zeros keep the array's shape for readers when there is no camera to project with.
    if (!camera) return ojson::array({0, 0, 0, 0});
    // The limits start inverted, so the first corner replaces all four. Taking the minimum and
    // maximum over every corner also gives an upright box for a rotated quad.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (eng::Vec2 c : corners) {
        eng::Vec2 s = camera->WorldToScreenPoint(c);
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x);
        maxY = std::max(maxY, s.y);
    }
    // Width and height are taken before rounding: edges at 10.04 and 20.06 give 10.0 wide, where
    // the difference of rounded edges would give 10.1.
    return ojson::array({Round1(minX), Round1(minY), Round1(maxX - minX), Round1(maxY - minY)});
}

// A scratch window: its name, its coating's bounds in window pixels and whether it is revealed.
ojson SlotEntry(const SymbolSlot& slot) {
    // Half the coating's size at 100 to one local unit: a width of 200 gives ex = 1, so the
    // corners lie 2 units apart before the slot's own transform is applied.
    const float ex = slot.coatingWidth * 0.005f, ey = slot.coatingHeight * 0.005f;
    const eng::Transform& tr = slot.transform();
    const eng::Vec2 corners[4] = {tr.TransformPoint({-ex, -ey}), tr.TransformPoint({-ex, ey}),
                                  tr.TransformPoint({ex, ey}), tr.TransformPoint({ex, -ey})};
    ojson s;
    s["name"] = slot.gameObject()->name();
    s["rect"] = ScreenRectOfWorld(corners);
    s["revealed"] = slot.revealed;
    return s;
}

ojson Transition() {
    ojson t;
    SceneTransitionManager* transition = SceneTransitionManager::Current();
    if (!transition || !transition->materialInstance) {
        t["state"] = "none";
        t["progress"] = 0;
        return t;
    }
    const float progress = transition->Material().GetFloat(SceneTransitionManager::PROGRESS);
    const float inverted = transition->Material().GetFloat(SceneTransitionManager::INVERT_DIRECTION);
    // The two ends are tested first, because direction only matters in between. With a maximum of
    // 1, progress 0 is clear and 1 is covered, while 0.4 is uncovering or covering depending on
    // the invert value. The small tolerance absorbs float error at the top end.
    const char* state = progress <= 0.0f                                   ? "clear"
                        : progress >= transition->progressMaxValue - 1e-6f ? "covered"
                        : inverted > 0.5f                                  ? "uncovering"
                                                                           : "covering";
    t["state"] = state;
    t["progress"] = progress;
    return t;
}

ojson OpenTicket() {
    PlayerScratching* scratching = PlayerScratching::Current();
    Ticket* ticket = scratching ? scratching->CurrentTicket.Get() : nullptr;
    // A ticket that exists but is hidden is reported as null, the same as no ticket.
    if (!ticket || !ticket->gameObject() || !ticket->gameObject()->activeInHierarchy()) return nullptr;
    ojson t;
    t["id"] = ticket->Data() ? ticket->Data()->id : "";
    t["allScratched"] = ticket->AllScratched;
    t["canCashOut"] = ticket->CanCashOut();
    ojson slots = ojson::array();
    for (SymbolSlot* slot : ticket->Symbols()) {
        // A window not yet shown (the super final chance's, under its eye) is not there to scratch.
        if (!slot || !slot->gameObject()->activeInHierarchy() || !slot->enabled()) continue;
        ojson s = SlotEntry(*slot);
        // Written beside "revealed" from SlotEntry as a separate state; the finale's slot entry
        // does not carry it.
        s["scratched"] = slot->IsScratched();
        slots.push_back(std::move(s));
    }
    t["slots"] = std::move(slots);
    return t;
}

// The finale's horizon window that takes scratching now (null outside the finale).
ojson Ending() {
    EndingManager* ending = EndingManager::Current();
    if (!ending) return nullptr;
    ojson e;
    e["isEnding"] = ending->isEnding;
    e["waiting"] = ending->isWaitingForPhoneGuy;
    e["slotIndex"] = ending->currentSlotIndex;
    SymbolSlot* slot = ending->CurrentSlot();
    if (slot && slot->gameObject()->activeInHierarchy()) {
        e["slot"] = SlotEntry(*slot);
    } else {
        // The key stays with a null value, so readers can tell a finale without a window to
        // scratch from no finale at all.
        e["slot"] = nullptr;
    }
    return e;
}

ojson TableItems() {
    ojson items = ojson::array();
    Player* player = Player::Current();
    if (!player) return items;
    for (auto& weak : player->TableItems()) {
        TableItem* item = weak.Get();
        // The player's list can still hold items that are gone, hidden or about to be destroyed;
        // none of them should appear as a target.
        if (!item || item->IsMarkedForDestroy() || !item->gameObject()->activeInHierarchy()) continue;
        const eng::Vec2 centre = item->transform().position().xy();
        const eng::Vec2 scale = item->transform().lossyScale();
        // The absolute value keeps the half size positive for a mirrored item: size 2 at scale
        // -1.5 gives 1.5.
        const eng::Vec2 half{item->col.size.x * 0.5f * std::abs(scale.x),
                             item->col.size.y * 0.5f * std::abs(scale.y)};
        const eng::Vec2 corners[4] = {centre + eng::Vec2{-half.x, -half.y},
                                      centre + eng::Vec2{-half.x, half.y}, centre + eng::Vec2{half.x, half.y},
                                      centre + eng::Vec2{half.x, -half.y}};
        ojson e;
        e["name"] = item->gameObject()->name();
        e["id"] = item->Data.id;
        // An empty id skips the name lookup and gives an empty label.
        e["label"] = item->Data.id.empty() ? std::string() : LocalizationManager::GetName(item->Data.id);
        e["rect"] = ScreenRectOfWorld(corners);
        e["moving"] = item->isMoving;
        items.push_back(std::move(e));
    }
    return items;
}

}  // namespace

nlohmann::ordered_json UIMapWriter::Build() {
    ojson doc;
    eng::Engine* engine = eng::Engine::Instance();
    eng::Scene* active = engine ? engine->Scenes().GetActiveScene() : nullptr;
    // Without an engine or active scene the name is empty, and without an engine "screen" is left
    // out. Money and player state are likewise omitted when their object is absent, so readers
    // must test for those keys.
    doc["scene"] = active ? active->name() : "";
    doc["frame"] = eng::Time::frameCount();
    doc["timeScale"] = eng::Time::timeScale();
    doc["transition"] = Transition();
    if (engine) {
        const eng::Vec2 screen = engine->Graphics().ScreenSize();
        doc["screen"] = {screen.x, screen.y};
    }
    if (PlayerWallet* wallet = PlayerWallet::Current()) doc["money"] = wallet->Money();
    if (Player* player = Player::Current()) {
        // Written as the enum's number, so reordering the enum changes what readers of the file
        // see.
        doc["playerState"] = static_cast<int>(player->State);
        doc["panelOverlay"] = Player::PanelOverlayActive();
    }
    doc["openTicket"] = OpenTicket();
    doc["controls"] = eng::UIMap::ToJson(eng::UIMap::Controls());
    doc["tableItems"] = TableItems();
    doc["ending"] = Ending();
    return doc;
}

ojson UIMapWriter::BuildEnding() {
    return Ending();
}

void UIMapWriter::Tick(float unscaledDelta) {
    sinceWrite_ += unscaledDelta;
    // The first call writes at once. After that, frames of 0.2 s write on every third call, when
    // the sum reaches 0.6.
    if (wroteOnce_ && sinceWrite_ < INTERVAL) return;
    WriteNow();
}

bool UIMapWriter::WriteNow() {
    // Reset before the write, so a failed one also waits a full interval before Tick tries again.
    // A direct call postpones the next timed write in the same way. Only direct callers see the
    // result, as Tick drops it.
    sinceWrite_ = 0;
    wroteOnce_ = true;
    return eng::UIMap::WriteFile(path_, Build());
}

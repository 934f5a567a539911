/*
 * Draws the software cursor in two stages. UpdateCursorImage settles a pair of sprites, pressed
 * and unpressed, from the override icons, the defaults, or the ticket tool or coin in use over a
 * scratch area. LateUpdate then picks one of the pair each frame and places it at the mouse or, in
 * click-and-hold mode, at the automatic scratch point. Start has to fill spriteDict first, because
 * the coins are looked up there by name. A default sprite stands for "no software cursor": the
 * image is disabled and the system pointer is shown again.
 */
#include "General/CursorManager.h"

#include <algorithm>

#include "General/GameManager.h"
#include "General/WristProtectionManager.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void CursorManager::Start() {
    const std::string prefix = CURSOR_PREFIX;
    // Names lose their prefix so that they match the keys built later: "Cursor_Tin Coin_S" is
    // stored as "Tin Coin_S". A name without the prefix is kept whole.
    for (const auto& [name, sprite] : eng::SpriteAssets::Load(CURSOR_FOLDER))
        spriteDict[name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name] = sprite;
    UpdateCursorImage();
}

void CursorManager::OnDestroy() {
    // Never leave the platform's pointer hidden behind a cursor that no longer exists.
    if (softwareShown) SetSoftwareShown(false);
}

void CursorManager::SetHoveringScratchArea(bool value) {
    hoveringScratchArea = value;
    UpdateCursorImage();
}

std::string CursorManager::CoinKey(const std::string& coinId, int sizeLevel) {
    std::string key;
    AppendCoinKey(key, coinId, sizeLevel);
    return key;
}

// A level outside 0 to 2 is clamped, so level 5 of "Tin Coin" gives "Tin Coin_L".
void CursorManager::AppendCoinKey(std::string& out, const std::string& coinId, int sizeLevel) {
    static const char* SIZES[] = {"S", "M", "L"};
    out += coinId;
    out += '_';
    out += SIZES[std::clamp(sizeLevel, 0, 2)];
}

void CursorManager::UpdateCursorImage() {
    if (UseOverrideCursorIcons) {
        unpressedSprite = OverrideCursorIcon;
        pressedSprite = OverrideCursorIconPressed;
        return;
    }
    // The defaults go in first, so that each early return below leaves a valid pair and not the
    // coin of the last ticket.
    unpressedSprite = defaultSprite;
    pressedSprite = defaultSpritePressed;
    Player* player = Player::Current();
    if (!player || !hoveringScratchArea) return;
    PlayerScratching* scratching = player->Scratching();
    Ticket* ticket = scratching ? scratching->CurrentTicket.Get() : nullptr;
    const std::string* id = ticket && ticket->Data() ? &ticket->Data()->id : nullptr;
    // Runs every scratching frame: the key is built in a kept buffer.
    keyBuffer.clear();
    if (id && (*id == "Day Job" || *id == "Loan")) {
        keyBuffer =
            *id == "Day Job" && PerkManager::TryGetActivePerk(PerkType::ToolBelt) ? "Day Job Big" : *id;
    } else {
        PlayerScratchTool* tool = scratching ? scratching->scratchTool.Get() : nullptr;
        if (!tool) return;
        int level = 0;
        // The buffer serves twice: first as the upgrade id, such as "Scratch Size_Tin Coin", then,
        // once cleared, as the sprite key. Without a save or an entry the level stays 0, the S
        // size.
        if (SaveData* save = SaveData::CurrentOrNull()) {
            keyBuffer = "Scratch Size_";
            keyBuffer += tool->CurrentTool;
            if (auto* upgrade = save->layerOne.upgradeDataDict.Find(keyBuffer)) level = upgrade->buyCount;
            keyBuffer.clear();
        }
        AppendCoinKey(keyBuffer, tool->CurrentTool, level);
    }
    auto up = spriteDict.find(keyBuffer);
    keyBuffer += "_Click";
    auto down = spriteDict.find(keyBuffer);
    // Both looks must exist; with only one of them the default pair stays.
    if (up == spriteDict.end() || down == spriteDict.end()) return;
    unpressedSprite = up->second;
    pressedSprite = down->second;
}

void CursorManager::PlaceImage(eng::Image* image, bool useDefaults, eng::Vec2 screenPos) {
    const bool pressed = PlayerInputHelper::IsMousePressed();
    GameManager* gm = GameManager::Current();
    std::shared_ptr<eng::Sprite> sprite;
    if ((gm && gm->IsInMainMenu) || Player::PanelOverlayActive() || useDefaults)
        sprite = pressed ? defaultSpritePressed : defaultSprite;
    else
        sprite = pressed ? pressedSprite : unpressedSprite;
    // Hover scratching is always on: the coin shows its pressed look.
    if (WristProtectionManager::Mode() == WristProtectionMode::Hover && !IsDefault(sprite))
        sprite = pressedSprite;
    if (sprite != currentSprite) currentSprite = sprite;
    if (image->sprite != sprite) image->sprite = sprite;
    auto* rect = image->GetComponent<eng::RectTransform>();
    eng::Canvas* canvas = image->gameObject()->GetComponentInParent<eng::Canvas>();
    if (rect && canvas) rect->SetPosition(canvas->ScreenToCanvas(screenPos));
    if (rect && sprite) {
        const eng::Vec2 size = sprite->AuthoredSize();
        const eng::Vec2 d = rect->sizeDelta - size;
        // The limit is on the squared distance, so a difference below 1e-5 leaves the rect
        // untouched.
        if (d.x * d.x + d.y * d.y >= 1e-10f) rect->sizeDelta = size;
    }
}

void CursorManager::LateUpdate() {
    const WristProtectionMode mode = WristProtectionManager::Mode();
    eng::Image* main = cursorImage.Get();
    if (main) {
        // In click-and-hold mode the main image gets the default look and so is hidden below; the
        // coin moves to the second image.
        PlaceImage(main, mode == WristProtectionMode::ClickAndHold, PlayerInputHelper::MousePos());
        const bool shown = main->sprite && !IsDefault(main->sprite);
        if (main->enabled() != shown) main->SetEnabled(shown);
        SetSoftwareShown(shown);
    } else {
        SetSoftwareShown(false);
    }
    if (eng::Image* second = secondaryCursorImage.Get()) {
        PlayerScratching* scratching = PlayerScratching::Current();
        const bool on = mode == WristProtectionMode::ClickAndHold && hoveringScratchArea &&
                        PlayerInputHelper::IsMousePressed() && scratching;
        if (second->enabled() != on) second->SetEnabled(on);
        if (on) PlaceImage(second, false, scratching->CurrentScratchScreenPos);
    }
}

void CursorManager::SetSoftwareShown(bool shown) {
    // softwareShown starts as false, so without systemStateKnown a first call with false would
    // never reach the backend.
    if (shown == softwareShown && systemStateKnown) return;
    softwareShown = shown;
    systemStateKnown = true;
    if (eng::Engine* engine = eng::Engine::Instance()) engine->Backend().SetSystemCursorVisible(!shown);
}

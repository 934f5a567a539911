/*
 * Runs an item lying on the table: Create builds its objects, UpdateData fills them from the
 * item's data, and Update slides the item along a speed curve until StopMoving clamps it to the
 * table. Yeet starts a slide by writing into the same data that Update reads. Holding ends a
 * slide, shifts the shadow and moves the item under the overlay parent. Position belongs to the
 * root and the wiggle's rotation to the visual child, so neither disturbs the other.
 */
#include "Tickets/Scripts/TableItem.h"

#include <cmath>

#include "General/AudioManager.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace {
constexpr float SHADOW_REST_OFFSET = -0.01f;
const eng::Color SHADOW_COLOR{0, 0, 0, 0.35f};
constexpr const char* SUPER_JACKPOT_CHANCE_SYMBOL_ID = "SuperJPC_Generic";

std::string SharedId(const std::string& id) {
    // Without "_" find returns npos, and substr then takes the whole id.
    return id.substr(0, id.find('_'));
}

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

TableItem* TableItem::Create(eng::GameObject* parent) {
    eng::GameObject* root = eng::GameObject::Create("TableItem", parent);
    TableItem* item = root->AddComponent<TableItem>();
    eng::GameObject* visual = eng::GameObject::Create("Visual", root);
    item->sortingGroup = visual->AddComponent<eng::SortingGroup>();
    auto makeRenderer = [&](const char* name, int order) {
        eng::GameObject* go = eng::GameObject::Create(name, visual);
        auto* r = go->AddComponent<eng::SpriteRenderer>();
        r->sortingOrder = order;
        return r;
    };
    eng::SpriteRenderer* shadow = makeRenderer("Shadow", 0);
    shadow->color = SHADOW_COLOR;
    shadow->transform().localPosition = {0, SHADOW_REST_OFFSET, 0};
    item->shadow = shadow;
    // Lies between shadow and face, so it shows through as SetFadeAlpha fades the face. It stays
    // off until UpdateData finds a sprite for it.
    eng::SpriteRenderer* scratched = makeRenderer("Scratched", 1);
    scratched->gameObject()->SetActive(false);
    item->scratchedSpriteRenderer = scratched;
    item->spriteRenderer = makeRenderer("Face", 2);
    return item;
}

int TableItem::SortingOrder() const {
    eng::SortingGroup* group = sortingGroup.Get();
    return group ? group->sortingOrder : 0;
}

void TableItem::SetSortingOrder(int order) {
    if (eng::SortingGroup* group = sortingGroup.Get()) group->sortingOrder = order;
}

bool TableItem::HitTest(eng::Vec2 world) const {
    if (!col.enabled || !gameObject()->activeInHierarchy()) return false;
    const eng::Vec3 p = transform().position();
    // A box around the root's position, edges included. Rotation is not considered, so a wiggle
    // does not change what can be hit.
    return std::fabs(world.x - p.x) <= col.size.x * 0.5f && std::fabs(world.y - p.y) <= col.size.y * 0.5f;
}

void TableItem::UpdateData(TableItemData data) {
    Data = std::move(data);
    // Ends a slide left from the old data; a new one starts below only for a speed above 0.
    isMoving = false;
    if (!Data.sprite) {
        eng::Log::Error("Sprite was null for table item: " + Data.id);
        // Data is already replaced here, while the sprites and the hit box keep their old values.
        return;
    }
    eng::SpriteRenderer* face = spriteRenderer.Get();
    if (face) face->sprite = Data.sprite;
    if (eng::SpriteRenderer* scratched = scratchedSpriteRenderer.Get()) {
        const std::string lower = Lower(Data.id);
        if (Ticket::IsSuperJackpotTicket(Data.id)) {
            scratched->gameObject()->SetActive(false);
        } else if (lower.find("catalog") == std::string::npos && Data.id != "Badge Collection") {
            // "Coin_2" looks for "Coin_Small_Scratched"; with no such sprite the layer is switched
            // off.
            scratched->sprite = ItemSpawner::FindSprite(SharedId(Data.id) + "_Small_Scratched");
            scratched->gameObject()->SetActive(scratched->sprite != nullptr);
        }
    }
    if (eng::SpriteRenderer* s = shadow.Get()) s->sprite = Data.sprite;
    // HitTest uses this size, so the area that can be hit follows the sprite.
    col.size = Data.sprite->WorldSize();
    if (Data.moveSpeed > 0) {
        isMoving = true;
        elapsedMoveTime = 0;
        currentSpeed = Data.moveSpeed;
    }
}

void TableItem::Update() {
    if (!isMoving) return;
    const float dt = eng::Time::deltaTime();
    elapsedMoveTime += dt;
    // Without a duration t is 1 at once, so the item moves for a single frame, at the speed of the
    // curve's end.
    const float t = Data.curveDuration > 0 ? elapsedMoveTime / Data.curveDuration : 1.0f;
    // The curve is a factor on moveSpeed: with speed 10 and a curve value of 0.3 the item moves at
    // 3 units per second. An empty curve gives 0, which stops the slide in this frame.
    currentSpeed = Data.moveSpeed * (Data.velocityCurve.Empty() ? 0.0f : Data.velocityCurve.Evaluate(t));
    eng::Vec3 p = transform().position();
    p.x += currentSpeed * dt * Data.moveDirection.x;
    p.y += currentSpeed * dt * Data.moveDirection.y;
    p.z = 0;
    transform().SetPosition(p);
    // A curve that never falls would slide forever: the curve's end stops it too.
    if (currentSpeed < 0.01f || t >= 1.0f) StopMoving();
}

// Also clamps an item that was not moving, as when StartHolding or LoadSave calls it.
void TableItem::StopMoving() {
    isMoving = false;
    currentSpeed = 0;
    const eng::Vec3 p = transform().position();
    transform().SetPosition(eng::Vec3{Player::ClampToTable({p.x, p.y}), 0});
}

void TableItem::Wiggle() {
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("paperTouchShort", 1);
    eng::SortingGroup* group = sortingGroup.Get();
    if (!group) return;
    Player* player = Player::Current();
    const float angle = player ? player->tableItemWiggleAngle : 5.0f;
    const float duration = player ? player->tableItemWiggleDuration : 0.08f;
    eng::Transform& t = group->transform();
    // fmod keeps the sign, so the result lies between -360 and 360; the two corrections bring it
    // above -180 and up to 180. 350 becomes -10, which shows the side the item leans to.
    float current = std::fmod(t.localRotation, 360.0f);
    if (current > 180) current -= 360;
    if (current <= -180) current += 360;
    // An unfinished wiggle must go first, or two tweens would drive the same rotation.
    eng::Tweens::Kill(&t);
    // Swings to the other side: from -5 to 5, and from 0 or 5 to -5. The item stays tilted, and
    // the next call tips it back across.
    eng::Tweens::RotateZ(t, current < 0 ? angle : -angle, duration).SetEase(eng::Ease::OutQuad);
}

void TableItem::StartHolding(float shadowOffset, int sortingOrder) {
    // Must come first, or Update would keep sliding the item while it is held.
    StopMoving();
    if (eng::SpriteRenderer* s = shadow.Get()) s->transform().localPosition = {0, shadowOffset, 0};
    SetSortingOrder(sortingOrder);
    Player* player = Player::Current();
    if (eng::GameObject* overlay = player ? player->overlayTableItemsParent.Get() : nullptr)
        gameObject()->SetParent(overlay, true);
}

void TableItem::StopHolding() {
    if (eng::SpriteRenderer* s = shadow.Get()) s->transform().localPosition = {0, SHADOW_REST_OFFSET, 0};
    Player* player = Player::Current();
    if (eng::GameObject* parent = player ? player->tableItemsParent.Get() : nullptr)
        gameObject()->SetParent(parent, true);
}

void TableItem::Yeet(float speed, float duration, eng::Vec2 direction) {
    // Used as given: its length multiplies the speed, so a unit vector moves the item at exactly
    // `speed`. The velocity curve stays the one already in Data.
    Data.moveDirection = direction;
    Data.moveSpeed = speed;
    Data.curveDuration = duration;
    elapsedMoveTime = 0;
    currentSpeed = speed;
    // A speed of 0 or less leaves the item where it is.
    isMoving = speed > 0;
}

void TableItem::SetFadeAlpha(float alpha) {
    if (eng::SpriteRenderer* face = spriteRenderer.Get()) face->color = eng::Color{1, 1, 1, alpha};
}

TableItemSave TableItem::GenerateSave() const {
    TableItemSave save(Data.id);
    // Only ids are saved, and null entries are dropped; LoadSave turns the ids back into records.
    for (const SymbolData* s : CachedSymbols)
        if (s) save.cachedSymbols.push_back(s->id);
    const eng::Vec3 position = transform().position();
    save.posX = position.x;
    save.posY = position.y;
    save.onStickyMat = StickyMat::Holds({position.x, position.y});
    save.autoScratched = AutoScratched;
    return save;
}

void TableItem::LoadSave(const TableItemSave& save) {
    // Symbols are appended, so a second load would add them twice. Without the registry they are
    // skipped, but the position and flag below are still restored.
    if (StaticData* registry = StaticData::Current()) {
        for (const std::string& id : save.cachedSymbols) {
            // The super-jackpot chance symbol is no row of the table: it is made per ticket type.
            if (id == SUPER_JACKPOT_CHANCE_SYMBOL_ID)
                CachedSymbols.push_back(PerkManager::SuperJackpotChanceSymbol(Data.id));
            else if (const SymbolData* symbol = registry->GetSingleSymbol(id))
                CachedSymbols.push_back(symbol);
        }
    }
    // A NaN or infinite coordinate leaves the item where it is and keeps such values out of the
    // transform.
    const bool finite = std::isfinite(save.posX) && std::isfinite(save.posY);
    if (!save.ComeInFromTop() && finite) {
        // Ends a slide that UpdateData may have started, which would carry the item away from its
        // saved place.
        StopMoving();
        transform().SetPosition(eng::Vec3{Player::ClampToTable({save.posX, save.posY}), 0});
    }
    if (save.autoScratched) {
        AutoScratched = true;
        // The bot's list is filled again through a weak reference, so it does not own the item;
        // without a bot only the flag is restored.
        if (ScratchBot* bot = ScratchBot::Current())
            bot->ScratchedTickets.push_back(eng::Weak<TableItem>(this));
    }
}

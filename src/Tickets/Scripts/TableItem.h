#pragma once
#include <string>
#include <vector>

#include "Tickets/Scripts/TableItemData.h"
#include "Tickets/Scripts/TableItemSave.h"
#include "engine/core/Component.h"

namespace eng {
class SpriteRenderer;
class SortingGroup;
}  // namespace eng
struct SymbolData;

// Anything lying on the table: an unopened ticket, a finished one, a loan, a catalog. A small card
// with a shadow, a pick box, a sorting order (the newest or last held on top), a slide it flies in
// on and a wiggle when the pointer moves onto it.
class TableItem : public eng::Component {
public:
    // The item's pick box: centred on the item, axis-aligned, in world units.
    struct BoxCollider {
        bool enabled = true;
        eng::Vec2 size{0.6f, 0.8f};
    };

    eng::Weak<eng::SpriteRenderer> spriteRenderer;
    eng::Weak<eng::SpriteRenderer> scratchedSpriteRenderer;
    eng::Weak<eng::SpriteRenderer> shadow;
    eng::Weak<eng::SortingGroup> sortingGroup;
    BoxCollider col;
    float currentSpeed = 0;
    float elapsedMoveTime = 0;
    bool isMoving = false;
    TableItemData Data;
    bool AutoScratched = false;
    std::vector<const SymbolData*> CachedSymbols;

    // Builds the item's objects (visual group, shadow, scratched look, face) on a new object.
    static TableItem* Create(eng::GameObject* parent);

    int SortingOrder() const;
    void SetSortingOrder(int order);
    const std::string& Id() const { return Data.id; }
    // The pick test against the box (switched-off boxes hit nothing).
    bool HitTest(eng::Vec2 world) const;

    void UpdateData(TableItemData data);
    void Wiggle();
    void StartHolding(float shadowOffset, int sortingOrder);
    void StopHolding();
    void Yeet(float speed, float duration, eng::Vec2 direction);
    // Ends a slide where the item is (picked up, or put down by a load).
    void StopMoving();
    void SetFadeAlpha(float alpha);

    TableItemSave GenerateSave() const;
    void LoadSave(const TableItemSave& save);

    void Update() override;
};

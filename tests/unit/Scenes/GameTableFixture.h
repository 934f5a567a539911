#pragma once
// The shipped "Game" scene, booted headless and played only through the pointer and the keys: buy
// a row, click an item open, rub its windows, press buttons where they are drawn.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>

#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Particles/Scratch Particles/ScratchParticleManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "unit/Scenes/GameSceneFixture.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class GameTableFixture : public GameSceneFixture {
protected:
    void Settle() override { w.StepSeconds(0.5f); }
    void Click(eng::GameObject* control) { ClickAt(ScreenOf(control)); }

    Ticket* OpenCard() const { return PlayerScratching::Current()->CurrentTicket.Get(); }

    // Presses a row of the ticket shop (the first is "Day Job"; later ones are unlocked first) and
    // waits for the item to land on the table.
    TableItem* BuyRow(size_t index = 0) {
        auto& rows = TicketShop::Current()->shopPanelList;
        if (index >= rows.size() || !rows[index].Get()) return nullptr;
        ShopPanel* row = rows[index].Get();
        if (row->IsLocked) {
            // What the money goal does: its catalog page opens and the row unlocks.
            const TicketData* data = StaticData::Current()->GetTicketData(row->Data.id);
            const int catalog = data ? data->catalog : 0;
            if (catalog > 0) TicketShop::Current()->ShowCatalog(catalog, true);
            row->SetLocked(false);
            w.Step(2);
        }
        Player* player = Player::Current();
        const int before = player->TableItemCount();
        Click(row->gameObject());
        w.StepSeconds(1.5f);
        if (player->TableItemCount() != before + 1) return nullptr;
        return player->TableItems().back().Get();
    }

    // A still click on the item.
    Ticket* Open(TableItem* item) {
        const eng::Vec3 p = item->transform().position();
        ClickAt(Screen({p.x, p.y}));
        return OpenCard();
    }

    // Rubs one window in rows, the pointer held down, until it reveals (or `maxPasses` run out).
    // Returns the most flakes seen alive at once.
    int Rub(SymbolSlot* slot, int maxPasses = 6) {
        int flakes = 0;
        const eng::Vec3 c = slot->transform().position();
        const eng::Vec2 scale = slot->transform().lossyScale();
        const eng::Vec2 px = slot->CoatingSize();
        const eng::Vec2 half{px.x * 0.005f * scale.x, px.y * 0.005f * scale.y};
        w.PointerMove(Screen({c.x - half.x, c.y + half.y}));
        w.Step();
        w.PointerDown(Screen({c.x - half.x, c.y + half.y}));
        w.Step();
        for (int pass = 0; pass < maxPasses && !slot->IsScratched(); ++pass) {
            constexpr int ROWS = 8;
            for (int r = 0; r <= ROWS && !slot->IsScratched(); ++r) {
                const float y = c.y + half.y - 2 * half.y * static_cast<float>(r) / ROWS;
                const bool rightward = (r % 2) == 0;
                for (int s = 0; s <= 6; ++s) {
                    const float t = static_cast<float>(s) / 6;
                    const float x = c.x + (rightward ? -half.x + 2 * half.x * t : half.x - 2 * half.x * t);
                    w.PointerMove(Screen({x, y}));
                    w.Step();
                    flakes = std::max(flakes, FlakesAlive());
                }
            }
        }
        w.PointerUp(Screen({c.x, c.y}));
        w.Step();
        return flakes;
    }
    static int FlakesAlive() {
        ScratchParticleManager* flakes = ScratchParticleManager::Current();
        return flakes ? flakes->ActiveCount() : -1;
    }
};

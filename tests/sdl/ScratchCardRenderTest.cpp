// A half-scratched card rendered for real (SDL's software renderer on the dummy driver) and written
// to PNG: the coating, the holes scratched into it, the flakes and the symbols must all show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "General/StaticData.h"
#include "Particles/Scratch Particles/ScratchParticleManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/BrushLibrary.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "Tickets/Scripts/TicketTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"
#include "sdl/SdlGameScene.h"

namespace {

// Builds a playable card in an empty scene: camera, save, player and flake manager first, then a
// spawned ticket whose eight windows are scratched by calling ScratchAt directly. A frame has to
// run between spawning and scratching, and two more before flakes are counted. A probe layer then
// copies drawn frames into Frame objects, which are judged by colour, either at chosen points
// against the coating or as whole pictures against one another.
constexpr int W = 960, H = 540;

struct Frame {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    const uint8_t* At(eng::Vec2 p) const {
        // Points off the picture are pulled to its nearest edge pixel. The frame must be filled
        // first: with w or h at 0 the upper bound would be -1, below the lower one.
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1),
                  y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        return &px[(static_cast<size_t>(y) * w + x) * 4];
    }
};

// Sum of the red, green and blue distances, from 0 for equal colours to 765 for black against
// white. Alpha is left out.
int Diff(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}
// Counts pixels that differ by more than 24 in all, so slight shading does not count. The loop
// stops at the end of the shorter picture, and an empty one gives 0.
int Differing(const Frame& a, const Frame& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.px.size() && i + 3 < b.px.size(); i += 4)
        if (Diff(&a.px[i], &b.px[i]) > 24) ++n;
    return n;
}

}  // namespace

TEST(ScratchCardRender, AHalfScratchedCardShowsCoatingHolesFlakesAndSymbols) {
    auto engine = SdlTestEngine(W, H, "Card");
    ASSERT_TRUE(engine) << "SDL could not start with the dummy driver";
    auto* cam = eng::GameObject::Create("Main Camera")->AddComponent<eng::Camera>();
    // Half the view's height in world units: 7.2 units over 540 pixels makes 75 pixels per unit.
    cam->orthographicSize = 3.6f;
    auto* registry = eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
    auto save = std::make_shared<SaveData>(registry);
    SaveData::SetCurrent(save);
    auto* playerObj = eng::GameObject::Create("Player");
    playerObj->AddComponent<Player>();
    auto* tool = playerObj->AddComponent<PlayerScratchTool>();
    auto* scratching = playerObj->AddComponent<PlayerScratching>();
    scratching->scratchTool = tool;
    scratching->cameraOrthographicSize = cam->orthographicSize;
    auto* flakes = eng::GameObject::Create("Flakes")->AddComponent<ScratchParticleManager>();
    flakes->lifetime = 5;  // keep them on screen for the picture

    Ticket* ticket = TicketTemplates::SpawnTicket(registry->GetTicketData("Gold Vein"));
    ASSERT_NE(ticket, nullptr);
    scratching->CurrentTicket = ticket;
    engine->RunFrame(1.0f / 60.0f);  // slots make their surfaces

    // The left half of every window scratched with a round brush, flung to the right.
    auto brushes = BrushLibrary::LoadFolder(std::string(ST_SOURCE_DIR) + "/assets/brushes");
    const auto* set = brushes->Find("Size1");
    ASSERT_TRUE(set && !set->empty());
    const BrushImage& brush = set->back();
    scratching->CurrentScratchVelocity = {0.15f, 0.05f};
    const auto slots = ticket->Symbols();
    ASSERT_EQ(slots.size(), 8u);
    for (SymbolSlot* s : slots) {
        const eng::Vec2 c = s->transform().position().xy();
        // The factor is half of 1/100, for 100 coating pixels per world unit: a coating 200 wide
        // has a half width of 1.
        const float half = s->CoatingSize().x * 0.005f;  // the window's half width in world units
        // The brush radius is held to a quarter of the window, so a stroke from c.x - half + r to
        // c.x - r stays left of the middle. At that limit both ends fall on the same point, c.x -
        // half / 2.
        const float r = std::min(brush.width * 0.005f, half * 0.5f);
        for (float y = -half * 0.8f; y <= half * 0.8f; y += half * 0.2f) {
            // Without this the row would begin with the end of the previous row still remembered
            // as the last point.
            s->lastScratchUV.reset();
            s->ScratchAt({c.x - half + r, c.y + y}, brush);
            s->ScratchAt({c.x - r, c.y + y}, brush);
        }
        // The cleared share must stay below the ticket's ratio, since the test goes on to expect
        // that no slot counts as scratched.
        EXPECT_LT(s->Mask().Share(), registry->GetTicketData("Gold Vein")->scratchRatio);
    }
    engine->RunFrame(1.0f / 60.0f);  // the slots hand their cleared pixels over as flakes
    engine->RunFrame(1.0f / 60.0f);
    ASSERT_GT(flakes->ActiveCount(), 0);
    for (SymbolSlot* s : slots) EXPECT_FALSE(s->IsScratched());

    Frame full, noFlakes, noIcons;
    // The probe looks at this pointer whenever a frame is drawn, so pointing it at another Frame
    // sends the next picture there and leaves the earlier one untouched for comparing.
    Frame* target = &full;
    auto probe = eng::RenderPipeline::Get().AddLayer(
        eng::RenderPipeline::CAPTURE_ORDER - 1, "Probe",
        [&](eng::RenderContext& c) { c.graphics.ReadPixels(target->px, target->w, target->h); });
    const std::string path =
        (std::filesystem::temp_directory_path() / "scratch-table-half-scratched-card.png").string();
    // A picture left by an earlier run would otherwise satisfy the check that the file exists.
    std::filesystem::remove(path);
    bool saved = false;
    eng::Screenshot::CaptureNextFrame(path, [&](bool ok) { saved = ok; });
    // A step of zero seconds keeps time from moving the flakes between the pictures that are
    // compared.
    engine->RunFrame(0);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    ASSERT_EQ(full.w, W);

    // The coating shows on the untouched right half; the scratched left half shows something else.
    const uint8_t coating[3] = {184, 188, 196};
    int coatedRight = 0, holesLeft = 0;
    for (SymbolSlot* s : slots) {
        const eng::Vec2 c = s->transform().position().xy();
        const float half = s->CoatingSize().x * 0.005f;
        const eng::Vec2 right = cam->WorldToScreenPoint({c.x + half * 0.7f, c.y});
        // The point lies half a half-width above the middle, inside the scratched rows, which
        // reach 0.8 of it.
        const eng::Vec2 left = cam->WorldToScreenPoint({c.x - half * 0.6f, c.y + half * 0.5f});
        // A pixel of 190, 180, 200 is 6 + 8 + 4 = 18 away from the coating and counts as coated;
        // from 40 on it counts as a hole.
        if (Diff(full.At(right), coating) < 40) ++coatedRight;
        if (Diff(full.At(left), coating) >= 40) ++holesLeft;
    }
    EXPECT_EQ(coatedRight, 8);
    EXPECT_EQ(holesLeft, 8);

    // Flakes and symbols: hiding them changes the picture.
    target = &noFlakes;
    flakes->gameObject()->GetComponent<ScratchParticleRenderer>()->SetEnabled(false);
    engine->RunFrame(0);
    flakes->gameObject()->GetComponent<ScratchParticleRenderer>()->SetEnabled(true);
    EXPECT_GT(Differing(full, noFlakes), 20);
    target = &noIcons;
    for (SymbolSlot* s : slots) s->iconVisible = false;
    engine->RunFrame(0);
    EXPECT_GT(Differing(noFlakes, noIcons), 200);
    // The current save is shared by the whole process, so it is dropped before the engine and the
    // registry it was built with go away.
    SaveData::SetCurrent(nullptr);
}

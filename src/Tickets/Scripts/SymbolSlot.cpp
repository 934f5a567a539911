/*
 * Runs a scratch window: Start makes the coating and mask, then each Update fades the highlight,
 * spawns flakes, adds the pointer's stroke to the mask and measures the cleared share. Once the
 * share reaches the threshold, Reveal hides the coating, puts in the true icon and tells the
 * listeners. Flakes come before the stroke, so pixels cleared in one frame throw theirs in the
 * next. `revealed` stops the scratching and `isScratched` stops the measuring; UpdateData resets
 * only the second.
 */
#include "Tickets/Scripts/SymbolSlot.h"

#include <algorithm>

#include "Challenges/ChallengeManager.h"
#include "General/AudioManager.h"
#include "General/WristProtectionManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratching.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

std::function<void(eng::Color, eng::Vec2)> SymbolSlot::SpawnScratchParticle;

void SymbolSlot::Start() {
    // A surface already made through InitSurface is kept, along with the strokes on it.
    if (!mask.IsValid()) InitSurface();
}

void SymbolSlot::InitSurface() {
    coating = CoatingImage::Generate(coatingWidth, coatingHeight, coatingColor, coatingCornerRadius);
    if (coating.IsEmpty() || !mask.Init(coatingWidth, coatingHeight)) {
        // Without a mask the slot never updates; the card stays covered rather than guessing.
        eng::Log::Error("Coating size out of range: " + std::to_string(coatingWidth) + "x" +
                        std::to_string(coatingHeight) + " on " + (gameObject() ? gameObject()->name() : ""));
        // Needed when Generate failed before Init was reached: an earlier mask would still be
        // valid and the slot would go on using it.
        mask.Init(0, 0);
        return;
    }
    // Transparent pixels, such as rounded corners, cannot be rubbed off, so they count as cleared
    // from the start and a fresh window may measure above 0.
    mask.PreClearTransparent(coating.alpha);
    if (clearPixelsOutsideScreen && gameObject()) {
        eng::Engine* e = eng::Engine::Instance();
        const eng::Vec2 screen = e ? e->Graphics().ScreenSize() : eng::Vec2{1920, 1080};
        const eng::Vec2 pos = transform().position().xy();
        const eng::Vec2 scale = transform().lossyScale();
        for (int y = 0; y < coatingHeight; ++y) {
            for (int x = 0; x < coatingWidth; ++x) {
                // Offset from the centre at 100 pixels per unit: with width 100 and scale 1, x = 0
                // lies 0.5 units left of the slot and x = 75 lies 0.25 units right.
                const eng::Vec2 world{pos.x + scale.x * ((x - coatingWidth * 0.5f) * 0.01f),
                                      pos.y + scale.y * ((y - coatingHeight * 0.5f) * 0.01f)};
                const eng::Vec2 s = PlayerScratching::WorldToScreenPoint(world);
                if (s.x < 0 || s.x > screen.x || s.y < 0 || s.y > screen.y) mask.PreClear(x, y);
            }
        }
    }
}

void SymbolSlot::Update() {
    if (highlightRunning) {
        highlightElapsed += eng::Time::deltaTime();
        const float t = highlightDuration > 0 ? std::min(1.0f, highlightElapsed / highlightDuration) : 1.0f;
        // Fast at first, then slow: at t = 0.5 eased is 0.75, so a quarter of the base alpha is
        // left. A duration of 0 or less ends the flash on its first frame.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        highlightColor = highlightBase.WithAlpha(highlightBase.a * (1.0f - eased));
        if (t >= 1.0f) highlightRunning = false;
    }
    // A full-screen panel takes the pointer: no scratching under it, and no stroke joined across it.
    if (Player::PanelOverlayActive()) {
        lastScratchUV.reset();
        return;
    }
    if (!mask.IsValid()) return;

    // Stays outside the `revealed` test, because the stroke that crosses the threshold leaves
    // pixels whose flakes are due one frame later.
    SpawnFlakes();

    if (!revealed) {
        if (WristProtectionManager::Mode() == WristProtectionMode::Hover ||
            PlayerInputHelper::IsMousePressed()) {
            PlayerScratching* scratcher = PlayerScratching::Current();
            const BrushImage* brush =
                useCustomBrush ? customBrush : (scratcher ? scratcher->GetBrushTexture() : nullptr);
            // A custom brush needs a current scratcher too, since the scratcher supplies the
            // point.
            if (brush && scratcher) {
                brushTexture = brush;
                ScratchAt(scratcher->CurrentScratchWorldPos, *brush);
            } else {
                lastScratchUV.reset();
            }
        } else {
            // Ends the stroke, so the next press starts with a single stamp and not with a line
            // from the old point.
            lastScratchUV.reset();
        }
    }
    // Comes after the stroke, so a window can reveal in the very frame that clears enough of it.
    if (!isScratched) Measure();
}

eng::Vec2 SymbolSlot::WorldToUV(eng::Vec2 worldPoint) const {
    const eng::Vec2 p = transform().InverseTransformPoint(worldPoint);
    // Half the coating sprite's local size at 100 pixels per unit; the sprite is centred on the slot.
    const float ex = static_cast<float>(coatingWidth) * 0.01f * 0.5f;
    const float ey = static_cast<float>(coatingHeight) * 0.01f * 0.5f;
    // Maps the local range -ex..ex to 0..1: with width 100, ex is 0.5 and a local x of 0.25 gives
    // u = 0.75. Points off the coating fall outside 0..1.
    return {p.x / (2 * ex) + 0.5f, p.y / (2 * ey) + 0.5f};
}

void SymbolSlot::ScratchAt(eng::Vec2 worldPoint, const BrushImage& brush) {
    if (!mask.IsValid()) return;
    const eng::Vec2 uv = WorldToUV(worldPoint);
    mask.Stroke(lastScratchUV, uv, brush, interpolatedBrushSteps);
    // Kept even when the point is off the coating, so a stroke entering the window is joined from
    // where it came.
    lastScratchUV = uv;
}

void SymbolSlot::SpawnFlakes() {
    const auto& pixels = mask.NewlyCleared();
    if (pixels.empty()) return;
    if (SpawnScratchParticle && !coating.IsEmpty()) {
        const eng::Vec2 pos = transform().position().xy();
        const eng::Vec2 scale = transform().lossyScale();
        const int halfW = coating.width / 2, halfH = coating.height / 2;
        // With a skip count of 2, pixels 0, 3, 6 and so on throw a flake. Negative counts act as
        // 0, so the step is at least 1 and the loop ends.
        const size_t step = static_cast<size_t>(std::max(0, particleSkipCount)) + 1;
        for (size_t i = 0; i < pixels.size(); i += step) {
            const auto& px = pixels[i];
            if (px.x >= coating.width || px.y >= coating.height) continue;
            const eng::Vec2 world{pos.x + (px.x - halfW) * 0.01f * scale.x,
                                  pos.y + (px.y - halfH) * 0.01f * scale.y};
            SpawnScratchParticle(coating.ColorAt(px.x, px.y), world);
        }
    }
    // Emptied even when no callback is set; otherwise pixels would pile up and all spawn at once
    // when one is.
    mask.ClearNewlyCleared();
}

float SymbolSlot::Threshold() const {
    const Ticket* t = ticket.Get();
    // customScratchRatio serves slots with no ticket, or with a ticket that has no data.
    return t && t->Data() ? t->Data()->scratchRatio : customScratchRatio;
}

void SymbolSlot::Measure() {
    if (!mask.IsValid()) return;
    const float share = mask.Share();
    // -1 means not measured yet, so this keeps the first share, pre-cleared pixels included.
    if (StartScratchPercentage == -1) StartScratchPercentage = share;
    if (share != ScratchPercentage) OnScratchPercentageChanged.Invoke(this);  // handlers see the old share
    ScratchPercentage = share;
    // Tested even when the share did not change, so a mask already past the threshold still
    // reveals.
    if (ScratchPercentage >= Threshold()) Reveal();
}

void SymbolSlot::UpdateData(const SymbolData* _data, Ticket* _ticket) {
    data = _data;
    ticket = eng::Weak<Ticket>(_ticket);
    // Horizon windows of the ending carry no symbol: nothing to show.
    if (data) {
        const bool hidden = ChallengeManager::IsSymbolHiddenUntilScratched() || data->IsSuperJackpotSymbol();
        iconSpriteName =
            hidden && data->ticketID != "Loan" ? ChallengeManager::QuestionMarkSprite() : data->SharedID();
        if (data->ticketID == "Day Job" &&
            (data->type == SymbolType::Jackpot || data->type == SymbolType::SuperJackpot))
            iconVisible = true;
    }
    // With the mask and `revealed` left alone, a window already past its threshold reveals again
    // at the next measurement; ResetSurface is what covers it.
    isScratched = false;
    coatingVisible = true;
}

void SymbolSlot::ResetSurface() {
    revealed = false;
    isScratched = false;
    StartScratchPercentage = -1;
    ScratchPercentage = 0;
    lastScratchUV.reset();
    coatingVisible = true;
    coatingHasMaterial = true;
    // A slot without a valid mask gets none here; before the first frame that is left to Start.
    if (mask.IsValid()) InitSurface();
}

void SymbolSlot::Reveal() {
    coatingVisible = false;
    isScratched = true;
    revealed = true;
    coatingHasMaterial = false;
    if (data && (ChallengeManager::IsSymbolHiddenUntilScratched() || data->IsSuperJackpotSymbol()))
        iconSpriteName = data->SharedID();
    const Ticket* t = ticket.Get();
    // Auto-scratched tickets get no pop, flash or random draw. A slot with no ticket does get
    // them.
    if (!(t && t->AutoScratched)) {
        // "bubblePop" at a random pitch. One draw either way, so the random sequence is the same
        // whether or not sound plays.
        AudioManager* audio = AudioManager::Current();
        if (eng::AudioSource* source = audio ? audio->randomPitchSfxSource.Get() : nullptr) {
            audio->PlayRandomPitchSound("bubblePop", 0.8f, 1.2f, 0.7f);
            lastPopPitch = source->pitch;
        } else {
            lastPopPitch = eng::Random::Range(0.8f, 1.2f);
        }
        ++revealPopCount;
        Highlight(eng::Color::White());
    }
    // Comes last, so handlers find IsScratched() true and the final icon name in place.
    OnScratched.Invoke(this);
}

void SymbolSlot::Highlight(eng::Color _color) {
    highlightBase = _color;
    highlightColor = _color;
    highlightElapsed = 0;
    highlightRunning = true;
}

double SymbolSlot::GetValue() const {
    return UseValueOverride ? ValueOverride : (data ? data->value : 0.0);
}

void SymbolSlot::WriteVisibleCoating(const ScratchMask::DirtyRect& rect, uint8_t* dst,
                                     int dstPitchBytes) const {
    if (!mask.IsValid() || coating.IsEmpty() || rect.Empty()) return;
    const int x0 = std::max(0, rect.x), x1 = std::min(mask.Width(), rect.x + rect.w);
    const int y0 = std::max(0, rect.y), y1 = std::min(mask.Height(), rect.y + rect.h);
    // Texture rows run top-down: the rectangle's top row is mask row y1 - 1.
    for (int y = y1 - 1, row = 0; y >= y0; --y, ++row) {
        uint8_t* out = dst + static_cast<size_t>(row) * dstPitchBytes;
        for (int x = x0; x < x1; ++x, out += 4) {
            const uint8_t* c = &coating.rgba[(static_cast<size_t>(y) * coating.width + x) * 4];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            // Scales with rounding: coating alpha 200 under mask 128 gives (200 * 127 + 127) / 255
            // = 100. Mask 0 keeps the alpha as it is and mask 255 gives 0.
            out[3] = static_cast<uint8_t>((c[3] * (255 - mask.At(x, y)) + 127) / 255);
        }
    }
}

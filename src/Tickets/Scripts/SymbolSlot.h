#pragma once
#include <functional>
#include <optional>
#include <string>

#include "Tickets/Scripts/BrushImage.h"
#include "Tickets/Scripts/CoatingImage.h"
#include "Tickets/Scripts/ScratchMask.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/SymbolType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class Ticket;

// One scratch window: a symbol under a coating the player rubs off. The CPU mask is the only truth
// about what is cleared; the coating, icon and highlight are plain state that the drawing side reads.
// Also serves the ending's horizon windows, which belong to no ticket.
class SymbolSlot : public eng::Component {
public:
    // Designer-set.
    SymbolSlotType slotType = SymbolSlotType::Default;
    int particleSkipCount = 0;
    int interpolatedBrushSteps = 30;
    bool useCustomBrush = false;
    const BrushImage* customBrush = nullptr;  // points into the shared brush library
    float clickAndHoldModeRadiusMult = 1;
    float clickAndHoldModeHorizontalSpeedMult = 1;
    float clickAndHoldModeVerticalSpeedMult = 1;
    float highlightDuration = 0.4f;
    float customScratchRatio = 0.6f;
    bool clearPixelsOutsideScreen = false;
    // The coating, in texture pixels at 100 per world unit, made in code on the first frame.
    int coatingWidth = 100;
    int coatingHeight = 100;
    eng::Color coatingColor = eng::Color::FromRGBA8(184, 188, 196);
    float coatingCornerRadius = 10;

    // Visual state the renderer draws.
    bool coatingVisible = true;
    bool iconVisible = true;
    std::string iconSpriteName;
    eng::Color highlightColor = eng::Color::Clear();
    // Filled by the drawing side when it has a material for the coating; dropped at reveal.
    bool coatingHasMaterial = true;

    bool revealed = false;
    std::optional<eng::Vec2> lastScratchUV;
    const BrushImage* brushTexture = nullptr;

    eng::Event<SymbolSlot*> OnScratched;
    eng::Event<SymbolSlot*> OnScratchPercentageChanged;
    bool UseValueOverride = false;
    double ValueOverride = 0;
    float StartScratchPercentage = -1;
    float ScratchPercentage = 0;
    float lastPopPitch = 0;
    int revealPopCount = 0;

    // Where flakes go (the particle side sets it): a pixel's colour and world position.
    static std::function<void(eng::Color, eng::Vec2)> SpawnScratchParticle;

    void Start() override;
    void Update() override;
    void OnDisable() override { lastScratchUV.reset(); }

    // Assigns a symbol: icon, coating shown, not scratched. Leaves the mask and `revealed` alone.
    void UpdateData(const SymbolData* _data, Ticket* _ticket);
    // Makes the window a fresh covered one: mask made again, not revealed, not measured.
    void ResetSurface();
    void Reveal();
    void Highlight(eng::Color _color);
    double GetValue() const;

    bool IsScratched() const { return isScratched; }
    const SymbolData* Data() const { return data; }
    Ticket* GetTicket() const { return ticket.Get(); }
    SymbolSlotType SlotType() const { return slotType; }
    // Width and height of the coating texture.
    eng::Vec2 CoatingSize() const {
        return {static_cast<float>(coatingWidth), static_cast<float>(coatingHeight)};
    }
    const ScratchMask& Mask() const { return mask; }
    ScratchMask& MutableMask() { return mask; }
    const CoatingImage& Coating() const { return coating; }
    bool SurfaceReady() const { return mask.IsValid(); }
    // The visible coating of a mask rectangle as RGBA, rows from the top (texture order), for a
    // streaming-texture upload of the dirty rectangle: `dst` is the rectangle's top-left texel. The
    // coating's alpha is scaled by what the mask has not yet taken, so stroke edges stay soft.
    void WriteVisibleCoating(const ScratchMask::DirtyRect& rect, uint8_t* dst, int dstPitchBytes) const;

    // The scratch step alone, for a given world point (what Update does with the scratcher's point).
    void ScratchAt(eng::Vec2 worldPoint, const BrushImage& brush);
    // The measurement step alone.
    void Measure();
    // Makes the coating and the mask now (Start does it on the first frame).
    void InitSurface();

private:
    eng::Vec2 WorldToUV(eng::Vec2 worldPoint) const;
    void SpawnFlakes();
    float Threshold() const;

    const SymbolData* data = nullptr;
    eng::Weak<Ticket> ticket;
    bool isScratched = false;
    ScratchMask mask;
    CoatingImage coating;
    eng::Color highlightBase = eng::Color::Clear();
    float highlightElapsed = 0;
    bool highlightRunning = false;
};

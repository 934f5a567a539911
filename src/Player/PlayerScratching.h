#pragma once
#include <memory>
#include <set>
#include <string>

#include "Tickets/Scripts/BrushImage.h"
#include "Tickets/Scripts/BrushLibrary.h"
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class AudioSource;
}
class Ticket;
struct TicketData;
class PlayerScratchTool;
class PlayerClickAndHoldScratch;

// Turns the pointer into scratching: the scratch point and its motion, the brush the slots stamp
// (by coin size and by coin strength against the ticket's hardness), the scratch sound's state and
// the player's luck.
class PlayerScratching : public eng::SceneSingleton<PlayerScratching> {
public:
    enum class ScratchClip { None, Default, CantScratch, Filtered };

    int brushTexturesPerType = 5;
    eng::Weak<PlayerScratchTool> scratchTool;
    eng::Weak<PlayerClickAndHoldScratch> clickAndHoldScratching;
    float scratchParticleLifetime = 0.3f;
    float scratchParticleSpeed = 25;
    float scratchParticleGravity = 4;
    float scratchParticleAngleSpread = 10;
    float mouseVelocityMax = 0.2f;
    float scratchVolumeFadeDuration = 0.1f;
    float scratchSoundVelocityMult = 25;
    float scratchSoundMinPitch = 0.44f;
    float scratchSoundMaxPitch = 0.8f;
    // Brush sets by key, shared read-only (loaded once for the whole program).
    std::shared_ptr<const BrushLibrary> brushTextureDict;
    int _scratchLuck = 0;
    int LuckReduction = 0;
    eng::Vec2 CurrentScratchWorldPos{};
    eng::Vec2 CurrentScratchScreenPos{};
    eng::Vec2 CurrentScratchVelocity{};
    bool canScratch = false;
    int maxBrushSize = 0;
    eng::Vec2 lastScratchPos{};
    eng::Weak<Ticket> CurrentTicket;

    // The view the pointer is projected through until the camera rig drives it: an orthographic
    // camera of this half-height in world units, centred here.
    float cameraOrthographicSize = 5;
    eng::Vec2 cameraPosition{};

    // What the scratch sound should do; the audio side plays it.
    ScratchClip currentClip = ScratchClip::None;
    int clipStarts = 0;
    float scratchPitch = 0.62f;
    float scratchVolume = 0;
    float scratchTargetVolume = 0;
    bool overTicket = true;
    // The looping scratch sound; made on the first frame when none is set.
    eng::Weak<eng::AudioSource> scratchSource;

    PlayerScratching();
    void Start() override;
    void Update() override;

    int ScratchLuck() const { return _scratchLuck - LuckReduction > -3 ? _scratchLuck - LuckReduction : -3; }
    // The luck of the scene's player; 0 when there is none.
    static int CurrentScratchLuck();

    // The per-frame step of the scratching state.
    void UpdateScratching();
    // The brush for the next stroke; also sets the can-scratch state. Null when no brush exists at all.
    const BrushImage* GetBrushTexture();
    void SetCanScratch(bool value);
    // The rule behind the coin-too-weak label: a ticket without brushes of its own that the coin is
    // more than two steps too weak for. Answers without a stroke (the label shows only after one).
    bool IsCoinTooWeakFor(const Ticket& ticket) const;
    bool IsCoinTooWeakFor(const TicketData& data) const;
    void UpdateScratchAudio();
    void SetScratchVolume(float volume, bool instant);

    // Uses another brush library (tests, tools).
    void SetBrushLibrary(std::shared_ptr<const BrushLibrary> library);

    eng::Vec2 ScreenToWorld(eng::Vec2 screen) const;
    eng::Vec2 WorldToScreen(eng::Vec2 world) const;
    // Through the scene's scratcher, or the default view when there is none.
    static eng::Vec2 WorldToScreenPoint(eng::Vec2 world);

private:
    const BrushImage* FirstOf(const std::string& key) const;
    const std::vector<BrushImage>* SizeSet(int size);
    std::set<std::string> loggedMissing;
};

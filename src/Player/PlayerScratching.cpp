/*
 * Follows the pointer or the automatic scratcher, derives a capped motion from it and chooses the
 * brush and sound that go with it. UpdateScratching() sets the scratch point first, then handles
 * the hotkeys, then sets the pitch and target volume; Update() fades the real volume towards that
 * target. GetBrushTexture() compares coin strength with ticket hardness and passes the outcome to
 * SetCanScratch(), which switches the label and the sound loop. CurrentTicket is shared by these
 * steps and may be empty, in which case the ending's brush is used.
 */
#include "Player/PlayerScratching.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioSource.h"
#include "General/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "Ending/EndingManager.h"
#include "General/DebugTools.h"
#include "General/Helper.h"
#include "General/WristProtectionManager.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerClickAndHoldScratch.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratchTool.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace {
const std::string KEY_ENDING = "Ending";
const std::string KEY_BLANK = "Blank";
const std::string KEY_SUPER = "Super";
const std::string KEY_DAY_JOB = "Day Job";
const std::string KEY_DAY_JOB_BIG = "Day Job Big";
const std::string KEY_FALLBACK_SIZE = "Size4";

eng::Vec2 ScreenSize() {
    eng::Engine* e = eng::Engine::Instance();
    return e ? e->Graphics().ScreenSize() : eng::Vec2{1920, 1080};
}
}  // namespace

PlayerScratching::PlayerScratching() {
    SetBrushLibrary(BrushLibrary::Shared());
}

void PlayerScratching::SetBrushLibrary(std::shared_ptr<const BrushLibrary> library) {
    brushTextureDict = std::move(library);
    maxBrushSize = brushTextureDict ? std::max(0, brushTextureDict->MaxSizeKey()) : 0;
    loggedMissing.clear();
}

int PlayerScratching::CurrentScratchLuck() {
    PlayerScratching* ps = Current();
    return ps ? ps->ScratchLuck() : 0;
}

eng::Vec2 PlayerScratching::ScreenToWorld(eng::Vec2 screen) const {
    const eng::Vec2 size = ScreenSize();
    // The visible height is twice the half-height: 10 units over 1080 pixels with size 5. Screen y
    // grows downwards and world y upwards, hence the minus; the top centre of a 1920x1080 screen
    // is (0, 5) for a camera at the origin.
    const float unitsPerPixel = 2.0f * cameraOrthographicSize / std::max(1.0f, size.y);
    return {cameraPosition.x + (screen.x - size.x * 0.5f) * unitsPerPixel,
            cameraPosition.y - (screen.y - size.y * 0.5f) * unitsPerPixel};
}

eng::Vec2 PlayerScratching::WorldToScreen(eng::Vec2 world) const {
    const eng::Vec2 size = ScreenSize();
    // The inverse of ScreenToWorld(), so both have to change together. The half-height is a
    // divisor here and must not be 0.
    const float pixelsPerUnit = std::max(1.0f, size.y) / (2.0f * cameraOrthographicSize);
    return {size.x * 0.5f + (world.x - cameraPosition.x) * pixelsPerUnit,
            size.y * 0.5f - (world.y - cameraPosition.y) * pixelsPerUnit};
}

eng::Vec2 PlayerScratching::WorldToScreenPoint(eng::Vec2 world) {
    if (PlayerScratching* ps = Current()) return ps->WorldToScreen(world);
    const eng::Vec2 size = ScreenSize();
    // 10 units is twice the default half-height of 5, with the camera at the origin.
    const float pixelsPerUnit = std::max(1.0f, size.y) / 10.0f;
    return {size.x * 0.5f + world.x * pixelsPerUnit, size.y * 0.5f - world.y * pixelsPerUnit};
}

const BrushImage* PlayerScratching::FirstOf(const std::string& key) const {
    if (!brushTextureDict) return nullptr;
    const auto* list = brushTextureDict->Find(key);
    return list && !list->empty() ? &list->front() : nullptr;
}

// Falls back from the exact size to Size4, then to the largest filled set on the way down to
// Size0; null when none has a brush. It reads the library unchecked, so callers must rule out a
// null one first.
const std::vector<BrushImage>* PlayerScratching::SizeSet(int size) {
    const std::string key = "Size" + std::to_string(size);  // short enough to stay off the heap
    if (const auto* list = brushTextureDict->Find(key); list && !list->empty()) return list;
    // Logged once per key: this runs for every slot on every frame.
    if (loggedMissing.insert(key).second) eng::Log::Error("Could not find brush texture for id: " + key);
    if (const auto* list = brushTextureDict->Find(KEY_FALLBACK_SIZE); list && !list->empty()) return list;
    for (int n = brushTextureDict->MaxSizeKey(); n >= 0; --n)
        if (const auto* list = brushTextureDict->Find("Size" + std::to_string(n)); list && !list->empty())
            return list;
    return nullptr;
}

// The order of the checks decides: no ticket gives the ending brush, a ticket's own brush beats
// the strength test, a coin too weak gives the blank one, and what is left goes by size and
// strength.
const BrushImage* PlayerScratching::GetBrushTexture() {
    if (!brushTextureDict) return nullptr;
    Ticket* ticket = CurrentTicket.Get();
    if (!ticket || !ticket->Data()) {
        SetCanScratch(true);
        return FirstOf(KEY_ENDING);
    }
    const TicketData& data = *ticket->Data();
    PlayerScratchTool* tool = scratchTool.Get();
    const int strength = tool ? tool->Strength : 0;
    // Two below the hardness still scratches: strength 4 on hardness 6 gives -2 and passes,
    // hardness 7 gives -3 and fails.
    const int d = strength - data.hardness;
    if (d >= -2) SetCanScratch(true);

    const std::string* key = Ticket::IsSuperJackpotTicket(data.id) ? &KEY_SUPER : &data.id;
    if (*key == KEY_DAY_JOB && PerkManager::TryGetActivePerk(PerkType::ToolBelt)) key = &KEY_DAY_JOB_BIG;
    if (const BrushImage* own = FirstOf(*key)) {
        // A ticket with its own brush scratches with any coin.
        SetCanScratch(true);
        return own;
    }
    if (d < -2) {
        SetCanScratch(false);
        return FirstOf(KEY_BLANK);
    }
    const int index = Helper::GetMappedIndex(brushTexturesPerType, strength, data.hardness);
    // A coin bigger than the largest brush set uses that set: size 7 with a maximum of 5 asks for
    // Size5.
    const int size = std::min(tool ? tool->Size() : 0, maxBrushSize);
    const std::vector<BrushImage>* list = SizeSet(size);
    if (!list) return FirstOf(KEY_BLANK);
    return &(*list)[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size()) - 1))];
}

bool PlayerScratching::IsCoinTooWeakFor(const Ticket& ticket) const {
    const TicketData* data = ticket.Data();
    return data && IsCoinTooWeakFor(*data);
}

// Repeats the strength limit and key choice of GetBrushTexture() without touching canScratch or
// the label. A change to one has to be made in the other, or the two disagree.
bool PlayerScratching::IsCoinTooWeakFor(const TicketData& ticket) const {
    const TicketData* data = &ticket;
    const PlayerScratchTool* tool = scratchTool.Get();
    if ((tool ? tool->Strength : 0) - data->hardness >= -2) return false;
    const std::string* key = Ticket::IsSuperJackpotTicket(data->id) ? &KEY_SUPER : &data->id;
    if (*key == KEY_DAY_JOB && PerkManager::TryGetActivePerk(PerkType::ToolBelt)) key = &KEY_DAY_JOB_BIG;
    return FirstOf(*key) == nullptr;
}

void PlayerScratching::SetCanScratch(bool value) {
    // The label is set before the early return because the current ticket can change while
    // canScratch keeps its value.
    if (Ticket* ticket = CurrentTicket.Get()) ticket->scratchStrengthTooLowLabelVisible = !value;
    // An unchanged value must not reach UpdateScratchAudio(), which would start the loop anew on
    // each call.
    if (value == canScratch) return;
    canScratch = value;
    UpdateScratchAudio();
}

void PlayerScratching::UpdateScratchAudio() {
    if (EndingManager::IsEnding())
        currentClip = ScratchClip::Filtered;
    else
        currentClip = canScratch ? ScratchClip::Default : ScratchClip::CantScratch;
    ++clipStarts;
    eng::AudioSource* source = scratchSource.Get();
    AudioManager* audio = AudioManager::Current();
    if (!source || !audio) return;
    // The three loops of "scratchLoop": the coin biting, the coin sliding off, the ending's muffled one.
    const std::vector<eng::ClipPtr>& loops = audio->GetClips("scratchLoop");
    if (loops.empty()) return;
    const size_t index = currentClip == ScratchClip::CantScratch ? 1
                         : currentClip == ScratchClip::Filtered  ? 2
                                                                 : 0;
    // With fewer than three loops the last one stands in: index 2 of two loops plays loop 1.
    source->clip = loops[std::min(index, loops.size() - 1)];
    source->loop = true;
    source->pitch = scratchPitch;
    source->Play();
}

void PlayerScratching::SetScratchVolume(float volume, bool instant) {
    scratchTargetVolume = volume;
    if (instant) {
        scratchVolume = volume;
        if (eng::AudioSource* source = scratchSource.Get()) source->SetVolume(volume);
    }
}

void PlayerScratching::Start() {
    if (!scratchSource) {
        eng::AudioSource* source = gameObject()->AddComponent<eng::AudioSource>();
        source->bus = eng::AudioBus::SFX;
        source->SetVolume(0);
        scratchSource = source;
    }
    UpdateScratchAudio();
}

void PlayerScratching::Update() {
    // Every change of the scratch volume is a short fade (game time), so strokes never click.
    if (scratchVolume != scratchTargetVolume) {
        // The fade duration is the time for a full 0 to 1 change: 0.02 s frames with 0.1 s give
        // steps of 0.2, five frames in total. A duration of 0 jumps in one frame.
        const float step =
            scratchVolumeFadeDuration > 0 ? eng::Time::deltaTime() / scratchVolumeFadeDuration : 1.0f;
        scratchVolume = eng::math::MoveTowards(scratchVolume, scratchTargetVolume, step);
        if (eng::AudioSource* source = scratchSource.Get()) source->SetVolume(scratchVolume);
    }
}

void PlayerScratching::UpdateScratching() {
    Ticket* ticket = CurrentTicket.Get();
    const eng::Vec2 pointerWorld = Player::MouseWorldPos();
    // Without a ticket, or with an empty bounds rectangle, the pointer counts as over it.
    overTicket = true;
    if (ticket && ticket->boundsRect.w > 0 && ticket->boundsRect.h > 0)
        overTicket = ticket->boundsRect.Contains(pointerWorld);

    PlayerClickAndHoldScratch* automatic = clickAndHoldScratching.Get();
    if (automatic && WristProtectionManager::Mode() == WristProtectionMode::ClickAndHold) {
        CurrentScratchWorldPos = automatic->GetScratchWorldPos();
        CurrentScratchScreenPos = WorldToScreen(CurrentScratchWorldPos);
    } else {
        CurrentScratchScreenPos = PlayerInputHelper::MousePos();
        CurrentScratchWorldPos = ScreenToWorld(CurrentScratchScreenPos);
    }
    // Distance moved since the last call, not a speed per second. The cap shortens the vector and
    // keeps its direction; the real point is stored below, so the cut-off part of a jump is not
    // carried into the next call.
    CurrentScratchVelocity = CurrentScratchWorldPos - lastScratchPos;
    if (CurrentScratchVelocity.Length() > mouseVelocityMax)
        CurrentScratchVelocity = CurrentScratchVelocity.Normalized() * mouseVelocityMax;
    lastScratchPos = CurrentScratchWorldPos;

    // Developer tools: S reveals the whole card at once.
    if (ticket && DebugTools::DebugToolsEnabled() && !PlayerInputHelper::TextFieldHasFocus() &&
        eng::Input::GetKeyDown(eng::Key::S))
        ticket->Scratch();
    // The claim hotkey cashes out what the button offers (the player controller does the paying).
    if (ticket && PlayerInputHelper::WasClaimButtonPressedThisFrame() && ticket->CanCashOut())
        ticket->RequestCashOut();
    // The trash hotkey throws the open ticket away, lid and all.
    if (ticket && CurrentTicket.Get() == ticket && PlayerInputHelper::WasTrashButtonPressedThisFrame() &&
        TrashCan::IsActive()) {
        TrashCan* can = TrashCan::Current();
        can->TrashTicket(ticket);
        can->PlayTrashingAnimation(0, 0.15f, nullptr);
        // TrashTicket() may have ended the ticket; the pointer is dropped when it is no longer the
        // current one, so the test below does not read it.
        if (CurrentTicket.Get() != ticket) ticket = nullptr;
    }

    const bool scratchable = (ticket && !ticket->AllScratched) || EndingManager::IsEnding();
    if (scratchable && Player::IsScratchInputActive()) {
        const float len = CurrentScratchVelocity.Length();
        // A pointer at rest has no direction; the zero vector avoids a division by 0 and gives the
        // middle pitch.
        const eng::Vec2 dir = len > 1e-5f ? CurrentScratchVelocity / len : eng::Vec2{};
        // With the default limits, full left gives 0.44, straight up or down 0.62, full right 0.8.
        scratchPitch = scratchSoundMinPitch + (scratchSoundMaxPitch - scratchSoundMinPitch) *
                                                  eng::math::Clamp01(dir.x * 0.5f + 0.5f);
        // The loop bends to the stroke as it plays, without restarting.
        if (eng::AudioSource* source = scratchSource.Get()) source->SetPitch(scratchPitch);
        // Motion of 0.02 units gives volume 0.5 at the default multiplier of 25; 0.04 and more is
        // full volume.
        if (overTicket) SetScratchVolume(eng::math::Clamp01(len * scratchSoundVelocityMult), false);
    } else {
        SetScratchVolume(0, false);
    }
}

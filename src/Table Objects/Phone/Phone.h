#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/Sequence.h"
#include "Table Objects/TableClickBox.h"

namespace eng {
class AudioSource;
class GameObject;
}  // namespace eng

// The table phone. Story calls ring it; the player answers with a click on it or with Space, and
// the call's dialogue starts. Once the player has heard "moneyTrouble", a click on the quiet phone
// asks the lender for help. Always on the table: no upgrade, nothing saved.
class Phone : public eng::SceneSingleton<Phone> {
public:
    // The handset that lifts, shakes and is hidden while a call runs.
    eng::Weak<eng::GameObject> phone;
    // The click area: an axis-aligned box in world units around the phone's position.
    TableClickBox boxCollider2D{.size = {0.9f, 0.7f}};
    // Plays the ring; its volume when the phone is made is the ring volume.
    eng::Weak<eng::AudioSource> ringingSoundSource;
    float ringDuration = 1;
    float pauseDuration = 1;
    float volumeFadeDuration = 0.25f;
    float liftHeight = 0.5f;
    float liftUpTime = 0.2f;
    float fallDownTime = 0.25f;
    float shakeAngle = 15;
    float shakeDuration = 0.1f;

    // The ring source's clip when the scene gives it none: the first variant of this sound id.
    std::string ringSoundId = "phoneRinging";

    void StartRinging();
    // `callback` runs when the player picks up.
    void StartCall(std::function<void()> callback);
    void PickupCall();
    void ForceStopRinging();
    void PutPhoneBack();

    bool IsRinging() const { return isRinging; }
    // The handset is in the player's hand (hidden).
    bool IsHandsetLifted() const;
    // Whether a world point lies in the click area (switched-off areas hit nothing).
    bool HitTest(eng::Vec2 world) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Ring();
    void StopShaking();
    void OnClicked();

    eng::Sequence ringLoop;
    eng::Vec3 startPos{};
    bool isRinging = false;
    float startVolume = 0;
    std::function<void()> currentCallback;
};

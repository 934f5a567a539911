#pragma once
// The phone and the story calls' screen as the game builds them, in a small scene with a hand-made
// dialogue table, a save, a wallet and the sounds they play (recorded).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "General/AudioManager.h"
#include "General/StaticData.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Table Objects/Phone/Phone.h"
#include "Table Objects/Phone/PhoneBuilder.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Dialogue/Typewriter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

class DialogueFixture : public ::testing::Test {
protected:
    eng::TestWorld w;
    StaticData* registry = nullptr;
    std::shared_ptr<SaveData> save;
    PlayerWallet* wallet = nullptr;
    Phone* phone = nullptr;
    DialogueManager* dm = nullptr;

    void SetUp() override {
        w.EmptyScene();
        // Inactive: the registry keeps the tables written here.
        auto* holder = eng::GameObject::Create("StaticData");
        holder->SetActive(false);
        registry = holder->AddComponent<StaticData>();
        save = std::make_shared<SaveData>(nullptr);
        save->layerOne.money = 10;
        SaveData::SetCurrent(save);
        wallet = eng::GameObject::Create("Wallet")->AddComponent<PlayerWallet>();
        auto* audio = eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        audio->audioFolder = "";
        std::vector<eng::ClipPtr> clips;
        for (const char* name :
             {"phonePickup", "phonePutDown", "phoneRinging", "voiceRed1", "voiceRed2", "voiceBlue1"})
            clips.push_back(std::make_shared<eng::AudioClip>(name, 1, 48000, std::vector<float>(480, 0.1f)));
        audio->LoadClipGroups(clips);
        eng::Audio::Get().Recorder().SetEnabled(true);
        phone = BuildPhone();
        dm = DialogueManager::Current();
        Say("first", {{"red", "One."}, {"blue", "Two."}});
        Say("second", {{"", "Hi."}});
        w.Step();
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1);
        SaveData::SetCurrent(nullptr);
    }

    // A call of the hand-made table: (voice, English text) per line.
    void Say(const std::string& id, const std::vector<std::pair<std::string, std::string>>& lines) {
        std::vector<DialogueLineData> records;
        for (const auto& [voice, text] : lines) {
            DialogueLineData line;
            line.voice = voice;
            line.english = text;
            records.push_back(line);
        }
        registry->dialogueData.Set(id, DialogueData(id, records));
    }
    size_t Plays(const std::string& clip) const { return eng::Audio::Get().Recorder().Count(clip); }
    std::string Current() const { return dm->currentDialogue ? dm->currentDialogue->id : std::string(); }
    // A press anywhere on the screen, as the player taps.
    void Press(eng::Vec2 screen = {1200, 700}) {
        w.PointerDown(screen);
        w.Step();
        w.PointerUp(screen);
        w.Step();
    }
    // Past the cooldown and the typing, then a press: the next line, or the end of the call.
    void Advance() {
        w.StepSeconds(0.3f);
        Press();
    }
    void PickUpWithSpace() { w.PressKey(eng::Key::Space); }
    // Until the call under way has ended (every line pressed through).
    void AnswerThrough() {
        if (phone->IsRinging()) PickUpWithSpace();
        for (int i = 0; i < 20 && dm->currentDialogue; ++i) Advance();
    }
};

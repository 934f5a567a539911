#pragma once
// The shipped "Game" scene booted headless on a save of our own: the badge collection and the night
// market as the player meets them. Presses run on the real-time clock the test steps, so "0.15 s
// later" is exactly that.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "General/AudioManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/platform/Files.h"

class CollectionFixture : public ::testing::Test {
protected:
    eng::TestWorld w;

    // `save` is the document the game finds at its start ("{}" for a fresh one).
    void Boot(const std::string& save) {
        ASSERT_TRUE(eng::Files::WriteText(eng::Files::Join(w.DataPath(), "save.json"), save));
        RegisterGameScenes(w.scenes());
        Load();
    }
    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil(
            [] {
                SaveManager* saves = SaveManager::Current();
                return saves && !saves->IsRebuilding();
            },
            5));
        w.StepSeconds(0.5f);
    }
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    SaveData& Save() { return *SaveData::Current(); }
    static bool Holds(const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    // How often any clip of a sound id was played.
    static size_t Plays(const std::string& id) {
        const eng::AudioRecorder& recorder = eng::Audio::Get().Recorder();
        size_t n = 0;
        if (AudioManager* audio = AudioManager::Current())
            for (const eng::ClipPtr& clip : audio->GetClips(id))
                if (clip) n += recorder.Count(clip->Name());
        return n;
    }
    // The largest scale a transform reaches over the next `seconds` (a bounce shows above 1).
    float PeakScale(eng::Transform& t, float seconds) {
        float peak = t.localScale.x;
        for (float done = 0; done < seconds; done += w.FrameDelta()) {
            w.Step();
            peak = std::max(peak, t.localScale.x);
        }
        return peak;
    }
    // The volume of the last play of a sound id (-1: never played).
    static float LastVolume(const std::string& id) {
        AudioManager* audio = AudioManager::Current();
        const auto& plays = eng::Audio::Get().Recorder().Plays();
        for (auto it = plays.rbegin(); it != plays.rend(); ++it)
            if (audio)
                for (const eng::ClipPtr& clip : audio->GetClips(id))
                    if (clip && clip->Name() == it->clip) return it->volume;
        return -1;
    }
};

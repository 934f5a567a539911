#pragma once
// A headless world with an overlay canvas and a sound manager with silent clips, for the shared UI
// pieces' tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "General/AudioManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

struct UIKitFixture : ::testing::Test {
    eng::TestWorld w;
    eng::GameObject* canvas = nullptr;
    AudioManager* audio = nullptr;

    void SetUp() override {
        w.EmptyScene();
        canvas = eng::GameObject::Create("Canvas");
        auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
        scaler->referenceResolution = {1920, 1080};
        canvas->AddComponent<eng::Canvas>();
    }

    static eng::ClipPtr Clip(const std::string& name) {
        return std::make_shared<eng::AudioClip>(name, 1, 48000, std::vector<float>(480, 0.1f));
    }

    void AddAudio(const std::vector<std::string>& clips) {
        audio = eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        audio->audioFolder = "";
        std::vector<eng::ClipPtr> loaded;
        for (auto& n : clips) loaded.push_back(Clip(n));
        audio->LoadClipGroups(loaded);
    }
    std::vector<std::string> Played() { return eng::Audio::Get().Recorder().ClipNames(); }
    void ClearPlayed() { eng::Audio::Get().Recorder().Clear(); }

    // A rectangle under `parent` (the canvas by default), centred, of the given size.
    eng::RectTransform* Rect(const std::string& name, eng::Vec2 pos = {}, eng::Vec2 size = {200, 100},
                             eng::GameObject* parent = nullptr) {
        auto* g = eng::GameObject::Create(name, parent ? parent : canvas);
        auto* rt = g->AddComponent<eng::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    eng::Image* Box(const std::string& name, eng::Vec2 pos = {}, eng::Vec2 size = {200, 100},
                    eng::GameObject* parent = nullptr) {
        return Rect(name, pos, size, parent)->gameObject()->AddComponent<eng::Image>();
    }

    // Canvas point (y up) to screen pixels on the default 1920 x 1080 screen.
    static eng::Vec2 Screen(eng::Vec2 canvasPoint) { return {canvasPoint.x + 960, 540 - canvasPoint.y}; }
};

#include "ScenarioProbes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "General/AudioManager.h"
#include "General/GameManager.h"
#include "General/GlobalEvents.h"
#include "General/UIMapWriter.h"
#include "Music/MusicManager.h"
#include "Music/MusicPlayer.h"
#include "Particles/Scratch Particles/ScratchParticleManager.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/TicketProgressionData.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIMap.h"

using nlohmann::json;

namespace {

eng::TestWorld* g_world = nullptr;

struct Probe {
    bool needsArg;
    std::function<bool(const json& condition, const std::string& arg, json& out, std::string& error)> read;
};

Probe Plain(std::function<json()> f) {
    return {false, [f](const json&, const std::string&, json& out, std::string&) {
                out = f();
                return true;
            }};
}

Probe WithArg(std::function<json(const std::string&)> f) {
    return {true, [f](const json&, const std::string& arg, json& out, std::string&) {
                out = f(arg);
                return true;
            }};
}

// A file named relative to the data folder; paths that leave it are refused.
bool DataFile(const std::string& arg, std::filesystem::path& out, std::string& error) {
    std::filesystem::path rel(arg);
    if (rel.is_absolute() || rel.empty()) {
        error = "file \"" + arg + "\" must be relative to the data folder";
        return false;
    }
    for (const auto& part : rel)
        if (part == "..") {
            error = "file \"" + arg + "\" must stay inside the data folder";
            return false;
        }
    out = std::filesystem::path(g_world->DataPath()) / rel;
    return true;
}

bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::string MusicPlaying() {
    MusicManager* music = MusicManager::Current();
    MusicPlayer* player = music ? music->musicPlayer.Get() : nullptr;
    if (!player || !player->currentMusic) return "";
    eng::AudioSource* intro = player->introSource.Get();
    eng::AudioSource* loop = player->musicSource.Get();
    const bool sounding = (intro && intro->isPlaying()) || (loop && loop->isPlaying());
    return sounding ? MusicTypeName(player->currentMusic->type) : "";
}

// How often the clips of a sound id were played (any of its variants).
size_t SoundPlays(const std::string& id) {
    const eng::AudioRecorder& recorder = eng::Audio::Get().Recorder();
    AudioManager* audio = AudioManager::Current();
    if (!audio) return recorder.Count(id);
    size_t n = 0;
    for (const eng::ClipPtr& clip : audio->GetClips(id))
        if (clip) n += recorder.Count(clip->Name());
    return n ? n : recorder.Count(id);
}

json LabelText(const std::string& name) {
    for (eng::Label* label : g_world->engine().FindAll<eng::Label>(false))
        if (label->gameObject()->name() == name) return eng::UIMap::PlainText(label->text);
    return nullptr;
}

// An object by name, or by the end of its path ("Pause Menu/Panel").
eng::GameObject* FindObject(const std::string& name) {
    const std::string tail = name.substr(name.rfind('/') + 1);
    for (eng::Scene* scene : g_world->scenes().LoadedScenes()) {
        std::vector<eng::GameObject*> stack;
        for (const auto& root : scene->roots()) stack.push_back(root.get());
        while (!stack.empty()) {
            eng::GameObject* g = stack.back();
            stack.pop_back();
            if (g->name() == tail && !g->IsMarkedForDestroy()) {
                const std::string path = eng::UIMap::PathOf(g);
                if (path == name || (path.size() > name.size() && path.ends_with("/" + name))) return g;
            }
            for (const auto& child : g->children()) stack.push_back(child.get());
        }
    }
    return nullptr;
}

const std::map<std::string, Probe>& Probes() {
    static const std::map<std::string, Probe> probes = {
        {"activeScene", Plain([] {
             eng::Scene* s = g_world->scenes().GetActiveScene();
             return json(s ? s->name() : "");
         })},
        {"loadedSceneCount", Plain([] { return json(g_world->scenes().SceneCount()); })},
        {"persistentServicesUp",
         Plain([] { return json(GameManager::Current() != nullptr && GlobalEvents::Current() != nullptr); })},
        {"time", Plain([] { return json(eng::Time::time()); })},
        {"timeScale", Plain([] { return json(eng::Time::timeScale()); })},
        {"quitRequested", Plain([] { return json(g_world->platform().QuitRequested()); })},
        {"transition", Plain([] { return json(UIMapWriter::Build()["transition"]["state"]); })},
        {"music", Plain([] { return json(MusicPlaying()); })},
        {"soundPlayed", WithArg([](const std::string& id) { return json(SoundPlays(id) > 0); })},
        {"soundCount", WithArg([](const std::string& id) { return json(SoundPlays(id)); })},
        {"liveFlakes", Plain([] {
             ScratchParticleManager* flakes = ScratchParticleManager::Current();
             return json(flakes ? flakes->ActiveCount() : 0);
         })},
        {"pref", WithArg([](const std::string& key) -> json {
             if (!eng::Prefs::HasKey(key)) return nullptr;
             const std::string none = "\x01";
             std::string s = eng::Prefs::GetString(key, none);
             if (s != none) return s;
             const float f = eng::Prefs::GetFloat(key, -1e30f);
             if (f != -1e30f) return f;
             return eng::Prefs::GetInt(key);
         })},
        {"money", Plain([] {
             PlayerWallet* wallet = PlayerWallet::Current();
             return wallet ? json(wallet->Money()) : json(nullptr);
         })},
        {"ticketLevel", WithArg([](const std::string& id) -> json {
             SaveData* save = SaveData::Current();
             TicketProgressionData* p = save ? save->GetTicketProgressionData(id) : nullptr;
             return p ? json(p->level) : json(nullptr);
         })},
        {"label", WithArg([](const std::string& name) { return LabelText(name); })},
        {"tableItemCount", Plain([] {
             Player* player = Player::Current();
             return json(player ? player->TableItemCount() : 0);
         })},
        {"playerState", Plain([] {
             Player* player = Player::Current();
             return player ? json(static_cast<int>(player->State)) : json(nullptr);
         })},
        {"panelOverlay", Plain([] { return json(Player::PanelOverlayActive()); })},
        {"panelOpen", WithArg([](const std::string& name) {
             eng::GameObject* g = FindObject(name);
             return json(g && g->activeInHierarchy() && eng::CanvasGroup::AlphaFor(g) > 0.01f);
         })},
        {"openTicket", Plain([] {
             const auto doc = UIMapWriter::Build();
             return doc["openTicket"].is_null() ? json("") : json(doc["openTicket"]["id"].get<std::string>());
         })},
        {"fileExists",
         {true,
          [](const json&, const std::string& arg, json& out, std::string& error) {
              std::filesystem::path p;
              if (!DataFile(arg, p, error)) return false;
              std::error_code ec;
              out = std::filesystem::exists(p, ec);
              return true;
          }}},
        {"fileText",
         {true,
          [](const json&, const std::string& arg, json& out, std::string& error) {
              std::filesystem::path p;
              if (!DataFile(arg, p, error)) return false;
              std::string text;
              out = ReadText(p, text) ? json(text) : json(nullptr);
              return true;
          }}},
        {"fileJson",
         {true,
          [](const json& cond, const std::string& arg, json& out, std::string& error) {
              std::filesystem::path p;
              if (!DataFile(arg, p, error)) return false;
              std::string text;
              out = nullptr;
              if (!ReadText(p, text)) return true;
              json doc = json::parse(text, nullptr, false);
              if (doc.is_discarded()) return true;
              const std::string pointer = cond.value("pointer", "");
              try {
                  out = doc.at(json::json_pointer(pointer));
              } catch (const std::exception&) {
                  out = nullptr;
              }
              return true;
          }}},
    };
    return probes;
}

}  // namespace

void SetProbeWorld(eng::TestWorld* world) {
    g_world = world;
}

bool ReadProbe(const json& condition, json& out, std::string& error) {
    const std::string name = condition.value("probe", "");
    auto it = Probes().find(name);
    if (it == Probes().end()) {
        error = "unknown probe \"" + name + "\"";
        return false;
    }
    if (!g_world) {
        error = "no world";
        return false;
    }
    std::string arg;
    if (it->second.needsArg) {
        if (!condition.contains("arg") || !condition["arg"].is_string()) {
            error = "probe \"" + name + "\" needs a string \"arg\"";
            return false;
        }
        arg = condition["arg"].get<std::string>();
    }
    return it->second.read(condition, arg, out, error);
}

bool ParseKeyName(const std::string& name, eng::Key& out) {
    static const std::map<std::string, eng::Key> keys = [] {
        std::map<std::string, eng::Key> k = {
            {"Escape", eng::Key::Escape},
            {"Space", eng::Key::Space},
            {"Enter", eng::Key::Enter},
            {"Tab", eng::Key::Tab},
            {"Backspace", eng::Key::Backspace},
            {"Delete", eng::Key::Delete},
            {"Left", eng::Key::Left},
            {"Right", eng::Key::Right},
            {"Up", eng::Key::Up},
            {"Down", eng::Key::Down},
            {"LeftShift", eng::Key::LeftShift},
            {"LeftCtrl", eng::Key::LeftCtrl},
        };
        for (int i = 0; i < 26; ++i)
            k[std::string(1, static_cast<char>('A' + i))] =
                static_cast<eng::Key>(static_cast<int>(eng::Key::A) + i);
        for (int i = 0; i < 10; ++i)
            k[std::to_string(i)] = static_cast<eng::Key>(static_cast<int>(eng::Key::Num0) + i);
        for (int i = 0; i < 12; ++i)
            k["F" + std::to_string(i + 1)] = static_cast<eng::Key>(static_cast<int>(eng::Key::F1) + i);
        return k;
    }();
    auto it = keys.find(name);
    if (it == keys.end()) return false;
    out = it->second;
    return true;
}

/*
 * Answers a scenario's questions about a running test world. A JSON condition names a probe.
 * ReadProbe looks it up in a table of small readers and hands back a JSON value taken from the
 * live game objects, the freshly built UI map or a file in the data folder. A false return with an
 * error text means the question could not be asked, while null, "" or 0 means that nothing was
 * found. FindTarget turns a target description into a place on screen and ParseKeyName a key name
 * into a key. The readers share one world pointer, which SetProbeWorld has to set first.
 */
#include "ScenarioProbes.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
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
#include "Onboarding/OnboardingHint.h"
#include "Onboarding/OnboardingManager.h"
#include "Music/MusicPlayer.h"
#include "Particles/Scratch Particles/ScratchParticleManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/TicketProgressionData.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIMap.h"

using nlohmann::json;

namespace {

// Borrowed, not owned: the world must outlive its use here. ReadProbe refuses a null pointer, but
// the helpers below use it unchecked, and FindTarget reaches it too through a "gadget" target, so
// set it before either is called.
eng::TestWorld* g_world = nullptr;

// With needsArg set, ReadProbe insists on a string "arg" before it calls read. Without it, read
// gets an empty arg and looks in the condition itself for whatever it needs.
struct Probe {
    bool needsArg;
    std::function<bool(const json& condition, const std::string& arg, json& out, std::string& error)> read;
};

// Wraps a reader that cannot fail: its result always counts as a successful read, so an absent
// object has to be expressed in the value, as null, 0 or "".
Probe Plain(std::function<json()> f) {
    return {false, [f](const json&, const std::string&, json& out, std::string&) {
                out = f();
                return true;
            }};
}

// Like Plain, for a reader that takes the argument. ReadProbe has already checked that it is a
// string, but it may be empty.
Probe WithArg(std::function<json(const std::string&)> f) {
    return {true, [f](const json&, const std::string& arg, json& out, std::string&) {
                out = f(arg);
                return true;
            }};
}

// A file named relative to the data folder; paths that leave it are refused.
bool DataFile(const std::string& arg, std::filesystem::path& out, std::string& error) {
    std::filesystem::path rel(arg);
    // Joining an absolute path to the data folder would drop the folder altogether, and an empty
    // one would name the folder itself, so both are refused before the join.
    if (rel.is_absolute() || rel.empty()) {
        error = "file \"" + arg + "\" must be relative to the data folder";
        return false;
    }
    // The check goes by whole path parts: "a..b" passes, while "a/../b" is refused even though it
    // would end up inside the folder.
    for (const auto& part : rel)
        if (part == "..") {
            error = "file \"" + arg + "\" must stay inside the data folder";
            return false;
        }
    out = std::filesystem::path(g_world->DataPath()) / rel;
    return true;
}

// On false, text keeps its old value. An empty file is a success with "", which lets fileText tell
// it from a missing one.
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
    // A chosen track is not enough, one of its two sources must be sounding. Intro and loop give
    // the same name, so the answer does not change when one hands over to the other.
    return sounding ? MusicTypeName(player->currentMusic->type) : "";
}

// How often the clips of a sound id were played (any of its variants).
size_t SoundPlays(const std::string& id) {
    const eng::AudioRecorder& recorder = eng::Audio::Get().Recorder();
    AudioManager* audio = AudioManager::Current();
    // Without the manager an id cannot be resolved to its clips, so it is looked up as a clip name
    // directly.
    if (!audio) return recorder.Count(id);
    size_t n = 0;
    for (const eng::ClipPtr& clip : audio->GetClips(id))
        if (clip) n += recorder.Count(clip->Name());
    // Variants played 2 and 1 times give 3. When none of them was played, the argument is tried as
    // a clip name, so a scenario may name a single clip too.
    return n ? n : recorder.Count(id);
}

// An object by name, or by the end of its path ("Pause Menu/Panel").
eng::GameObject* FindObject(const std::string& name) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the tail is the whole name.
    // "Pause Menu/Panel" gives "Panel".
    const std::string tail = name.substr(name.rfind('/') + 1);
    for (eng::Scene* scene : g_world->scenes().LoadedScenes()) {
        // Depth first with a stack of its own. What is pushed last is visited first, so among
        // several matches one under the last root or last child wins. Inactive objects are found
        // as well; callers that care check activeInHierarchy.
        std::vector<eng::GameObject*> stack;
        for (const auto& root : scene->roots()) stack.push_back(root.get());
        while (!stack.empty()) {
            eng::GameObject* g = stack.back();
            stack.pop_back();
            // The name is compared first so that a path is built only for likely matches. An
            // object about to be destroyed is passed over, which keeps a dying copy from hiding
            // its replacement.
            if (g->name() == tail && !g->IsMarkedForDestroy()) {
                const std::string path = eng::UIMap::PathOf(g);
                // The added slash makes the match start at a whole path part: "Menu/Panel" does
                // not match "Pause Menu/Panel".
                if (path == name || (path.size() > name.size() && path.ends_with("/" + name))) return g;
            }
            for (const auto& child : g->children()) stack.push_back(child.get());
        }
    }
    return nullptr;
}

// The text of the first label shown by that name, or of the label at the end of a path ("Info
// Panel/Title"), without markup.
json LabelText(const std::string& name) {
    // The path form tests only the one object FindObject returns. If that one is hidden or has no
    // label the answer is null, even if another object with the same path end is shown.
    if (name.find('/') != std::string::npos) {
        eng::GameObject* g = FindObject(name);
        eng::Label* label = g && g->activeInHierarchy() ? g->GetComponent<eng::Label>() : nullptr;
        return label ? json(eng::UIMap::PlainText(label->text)) : json(nullptr);
    }
    for (eng::Label* label : g_world->engine().FindAll<eng::Label>(false))
        if (label->gameObject()->name() == name) return eng::UIMap::PlainText(label->text);
    return nullptr;
}

// Built once, on the first call. The readers fetch the world and the managers each time they run,
// so the table holds nothing that goes stale when a scene or the world is replaced.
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
             // Null means the key is not set, which a typed getter with a default could not tell
             // apart from a stored value.
             if (!eng::Prefs::HasKey(key)) return nullptr;
             // The stored type is not known here, so the getters are tried in turn: string, float,
             // then int. Each of the first two gets an unlikely default, and getting that default
             // back is taken as "not stored as this type".
             const std::string none = "\x01";
             std::string s = eng::Prefs::GetString(key, none);
             if (s != none) return s;
             const float f = eng::Prefs::GetFloat(key, -1e30f);
             if (f != -1e30f) return f;
             return eng::Prefs::GetInt(key);
         })},
        {"money", Plain([] {
             // Null is "no wallet yet", as opposed to a wallet holding 0.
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
             // The state goes out as its number, so renumbering that enum changes what scenarios
             // have to compare with.
             return player ? json(static_cast<int>(player->State)) : json(nullptr);
         })},
        {"onboardingHint", Plain([] {
             // The tutorial pointer a player can see now, by its object name ("" for none).
             OnboardingManager* m = OnboardingManager::Current();
             if (!m) return json("");
             // The order decides when more than one is visible: buying comes before opening,
             // opening before scratching.
             for (auto* hint : {m->buyTicketHint.Get(), m->openTicketHint.Get(), m->scratchTicketHint.Get()})
                 if (hint && hint->IsVisible()) return json(hint->gameObject()->name());
             return json("");
         })},
        {"panelOverlay", Plain([] { return json(Player::PanelOverlayActive()); })},
        {"sprite", WithArg([](const std::string& name) -> json {
             // Null means no such object, or one with neither component; "" means the component is
             // there without a sprite. A SpriteRenderer is preferred over an Image on the same
             // object.
             eng::GameObject* g = FindObject(name);
             if (!g) return nullptr;
             if (auto* r = g->GetComponent<eng::SpriteRenderer>()) return r->sprite ? json(r->sprite->name) : json("");
             if (auto* i = g->GetComponent<eng::Image>()) return i->sprite ? json(i->sprite->name) : json("");
             return nullptr;
         })},
        {"shown", WithArg([](const std::string& name) {
             // Looks only at the active state, so a fully faded panel still counts as shown. Use
             // panelOpen when the alpha matters.
             eng::GameObject* g = FindObject(name);
             return json(g && g->activeInHierarchy());
         })},
        {"slotIcons", Plain([] {
             // What each window of the open card shows (its icon sprite), in the card's order.
             json icons = json::array();
             // No open card gives an empty array. A null slot is left out rather than reported, so
             // positions match the windows only while no slot is null.
             PlayerScratching* scratching = PlayerScratching::Current();
             Ticket* ticket = scratching ? scratching->CurrentTicket.Get() : nullptr;
             if (ticket)
                 for (SymbolSlot* slot : ticket->Symbols())
                     if (slot) icons.push_back(slot->iconSpriteName);
             return icons;
         })},
        {"panelOpen", WithArg([](const std::string& name) {
             eng::GameObject* g = FindObject(name);
             return json(g && g->activeInHierarchy() && eng::CanvasGroup::AlphaFor(g) > 0.01f);
         })},
        {"openTicket", Plain([] {
             const auto doc = UIMapWriter::Build();
             return doc["openTicket"].is_null() ? json("") : json(doc["openTicket"]["id"].get<std::string>());
         })},
        {"onMap",
         {false,
          [](const json& cond, const std::string&, json& out, std::string& error) {
              // needsArg is off for this probe because a target may be an object as well as a
              // string. "target" wins over "arg", and the check for neither is made here.
              const json target = cond.contains("target") ? cond["target"] : cond.value("arg", json());
              if (target.is_null()) {
                  error = "probe \"onMap\" needs an \"arg\" or a \"target\"";
                  return false;
              }
              MapTarget f;
              // A control must also be reachable; a window, table item or gadget only has to be
              // found.
              out = FindTarget(UIMapWriter::Build(), target, f) && (!f.control || f.reachable);
              return true;
          }}},
        {"controlLabels", WithArg([](const std::string& part) {
             // The labels of the controls under an object of that name, in screen order (rows top
             // to bottom, then left to right).
             const auto doc = UIMapWriter::Build();
             std::vector<std::pair<eng::Rect, std::string>> found;
             for (const auto& c : doc["controls"]) {
                 // Slashes at both ends make the part match whole names: "Buttons" is found in
                 // "/Main Menu/Buttons/Play/" but not in "/Old Buttons/Play/". The ends_with test
                 // leaves out the named object itself, so only what lies below it is listed.
                 const std::string path = "/" + c["path"].get<std::string>() + "/";
                 if (path.find("/" + part + "/") != std::string::npos && !path.ends_with("/" + part + "/"))
                     found.emplace_back(RectOf(c), c["label"].get<std::string>());
             }
             std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
                 if (std::abs(a.first.y - b.first.y) > 1) return a.first.y < b.first.y;
                 return a.first.x < b.first.x;
             });
             json labels = json::array();
             for (const auto& [rect, label] : found) labels.push_back(label);
             return labels;
         })},
        {"ending", WithArg([](const std::string& field) {
             // Read every frame of a long wait: only the ending's part of the map is built.
             const auto ending = UIMapWriter::BuildEnding();
             // Null stands for no ending as well as for an unknown field, while "slot" gives ""
             // when the ending has no window at the moment.
             if (!ending.is_object()) return json(nullptr);
             if (field == "slot")
                 return ending["slot"].is_object() ? json(ending["slot"]["name"].get<std::string>()) : json("");
             // The map is an ordered_json and probes answer in plain json; the round trip through
             // text converts one to the other.
             return ending.contains(field) ? json::parse(ending[field].dump()) : json(nullptr);
         })},
        {"callQueued",
         WithArg([](const std::string& id) { return json(DialogueManager::IsQueuedOrPlaying(id)); })},
        {"fileExists",
         {true,
          [](const json&, const std::string& arg, json& out, std::string& error) {
              std::filesystem::path p;
              if (!DataFile(arg, p, error)) return false;
              std::error_code ec;
              // The error_code overload does not throw: a path that cannot be examined reads as
              // not existing.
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
              // A missing file, broken JSON and a pointer to nothing all succeed with null, so a
              // condition can be asked again until the file is there. A null stored in the file
              // looks the same.
              out = nullptr;
              if (!ReadText(p, text)) return true;
              json doc = json::parse(text, nullptr, false);
              if (doc.is_discarded()) return true;
              // An empty pointer means the whole document. For {"a":{"b":3}}, "/a/b" gives 3 and
              // "/a/c" gives null, because at() throws for a missing key and the catch turns that
              // into null.
              const std::string pointer = cond.value("pointer", "");
              try {
                  out = doc.at(json::json_pointer(pointer));
              } catch (const std::exception&) {
                  out = nullptr;
              }
              return true;
          }}},
        // The save document as the running game holds it now ("pointer": "/layerOne/souls"), so a
        // reload can be checked against what was written before it.
        {"liveSave",
         {false,
          [](const json& cond, const std::string&, json& out, std::string&) {
              out = nullptr;
              // The loaded check comes before Current(), so null is the answer as long as no save
              // file is loaded.
              SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
              if (!save) return true;
              json doc = json::parse(save->ToJson(), nullptr, false);
              if (doc.is_discarded()) return true;
              try {
                  out = doc.at(json::json_pointer(cond.value("pointer", "")));
              } catch (const std::exception&) {
                  out = nullptr;
              }
              return true;
          }}},
        // Finished tickets waiting on the scratch bot's output.
        {"finishedTickets", Plain([] {
             ScratchBot* bot = ScratchBot::Current();
             int n = 0;
             // The list holds weak references: tickets already gone or marked for destruction are
             // not counted, and without a bot the count is 0.
             if (bot)
                 for (const auto& weak : bot->ScratchedTickets)
                     if (weak.Get() && !weak.Get()->IsMarkedForDestroy()) ++n;
             return json(n);
         })},
    };
    return probes;
}

}  // namespace

// The entry must have a "rect" of four numbers: x, y, width, height. [10, 20, 30, 40] therefore
// has its centre at 25, 40.
eng::Rect RectOf(const nlohmann::ordered_json& entry) {
    const nlohmann::ordered_json& r = entry["rect"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

// Matches whole path parts only. For "Main Menu/Buttons/Play" (22 characters) and "Buttons/Play"
// (12), the character at 22 - 12 - 1 = 9 must be the slash, and it is; "ttons/Play" fails there.
// The size test comes first because the unsigned subtraction would wrap for a tail longer than the
// path.
static bool PathEndsWith(const std::string& path, const std::string& tail) {
    return path == tail ||
           (path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
            path[path.size() - tail.size() - 1] == '/');
}

// Collects the matches in hits and picks one by "index", which a string target cannot give and so
// takes as 0. A target that is neither string nor object matches nothing. The target is written to
// out only when the result is true.
bool FindTarget(const nlohmann::ordered_json& doc, const json& target, MapTarget& out) {
    const int index = target.is_object() ? target.value("index", 0) : 0;
    std::vector<MapTarget> hits;
    auto add = [&](const nlohmann::ordered_json& entry, bool control, const std::string& what) {
        MapTarget f;
        f.rect = RectOf(entry);
        f.centre = f.rect.Center();
        f.control = control;
        // Windows and table items are added as reachable without asking the map; only for controls
        // is the flag read, and a missing one counts as false.
        f.reachable = control ? entry.value("reachable", false) : true;
        f.what = what;
        hits.push_back(f);
    };
    const nlohmann::ordered_json& controls = doc["controls"];
    // With no card open this is an empty array, so the window searches below need no check of
    // their own.
    const nlohmann::ordered_json slots =
        doc["openTicket"].is_object() ? doc["openTicket"]["slots"] : nlohmann::ordered_json::array();
    const nlohmann::ordered_json& items = doc["tableItems"];
    // A plain string is tried on controls, then windows, then table items, and a later group only
    // if the earlier ones gave nothing. A control labelled "Day Job", even a covered one, thus
    // hides a table item with that id; {"item": "Day Job"} reaches the item.
    if (target.is_string()) {
        const std::string t = target.get<std::string>();
        for (const nlohmann::ordered_json& c : controls)
            if (c["name"] == t || PathEndsWith(c["path"].get<std::string>(), t) || c["label"] == t)
                add(c, true, "control " + c["path"].get<std::string>());
        // Prefer what a player could press: a covered match goes after the uncovered ones.
        std::stable_partition(hits.begin(), hits.end(), [](const MapTarget& f) { return f.reachable; });
        if (hits.empty())
            for (const nlohmann::ordered_json& s : slots)
                if (s["name"] == t) add(s, false, "window " + t);
        if (hits.empty())
            for (const nlohmann::ordered_json& i : items)
                if (i["id"] == t || i["label"] == t) add(i, false, "table item " + t);
    } else if (target.is_object()) {
        // The first of gadget, item, horizon and slot that is present decides the kind of target,
        // and the other keys except "index" are then ignored.
        if (target.contains("gadget")) {
            // A gadget of the table by its object name, at its position on screen.
            eng::GameObject* g = FindObject(target["gadget"].get<std::string>());
            eng::Camera* camera = eng::Camera::Main();
            if (g && camera && g->activeInHierarchy()) {
                MapTarget f;
                f.centre = camera->WorldToScreenPoint(g->transform().position().xy());
                // Only a point is known for a gadget, so it gets a 10 by 10 box around it: a
                // centre of 200, 150 gives a box from 195, 145.
                f.rect = {f.centre.x - 5, f.centre.y - 5, 10, 10};
                f.what = "gadget " + g->name();
                hits.push_back(f);
            }
        } else if (target.contains("item")) {
            // Several items may share an id; they stay in map order and "index" tells them apart.
            for (const nlohmann::ordered_json& i : items)
                if (i["id"] == target["item"]) add(i, false, "table item " + i["id"].get<std::string>());
        } else if (target.contains("horizon")) {
            // The ending's horizon window being scratched.
            if (doc["ending"].is_object() && doc["ending"]["slot"].is_object())
                add(doc["ending"]["slot"], false, "horizon window " + doc["ending"]["slot"]["name"].get<std::string>());
        } else if (target.contains("slot")) {
            for (const nlohmann::ordered_json& s : slots)
                if (s["name"] == target["slot"]) add(s, false, "window " + s["name"].get<std::string>());
        } else {
            // Name, label and path narrow the search together, and a key left out does not filter.
            // With none of them given, "index" counts through all controls.
            for (const nlohmann::ordered_json& c : controls) {
                if (target.contains("name") && c["name"] != target["name"]) continue;
                if (target.contains("label") && c["label"] != target["label"]) continue;
                if (target.contains("path") && !PathEndsWith(c["path"].get<std::string>(), target["path"]))
                    continue;
                add(c, true, "control " + c["path"].get<std::string>());
            }
            // Reachable controls move to the front and keep their order. If only the third of
            // three matches is reachable, index 0 is the third and index 1 the first.
            std::stable_partition(hits.begin(), hits.end(), [](const MapTarget& f) { return f.reachable; });
        }
    }
    // Covers the empty list too: index 0 is already past its end.
    if (index < 0 || index >= static_cast<int>(hits.size())) return false;
    out = hits[static_cast<size_t>(index)];
    return true;
}

void SetProbeWorld(eng::TestWorld* world) {
    g_world = world;
}

bool ReadProbe(const json& condition, json& out, std::string& error) {
    // The condition must be a JSON object, as value() throws on other types. A missing "probe"
    // becomes "" and ends as an unknown probe. The name is checked before the world, so a misspelt
    // probe is reported even when no world is set.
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
    // A probe that needs no argument gets "" here even if the condition has an "arg"; onMap reads
    // it from the condition.
    if (it->second.needsArg) {
        if (!condition.contains("arg") || !condition["arg"].is_string()) {
            error = "probe \"" + name + "\" needs a string \"arg\"";
            return false;
        }
        arg = condition["arg"].get<std::string>();
    }
    return it->second.read(condition, arg, out, error);
}

// Names must match exactly, including case: "A" is known, "a" is not. An unknown name returns
// false and leaves out as it was.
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
        // Letters, digits and function keys are computed by offset, which relies on each group
        // being consecutive in eng::Key. For i = 2, "C" becomes Key::A + 2.
        for (int i = 0; i < 26; ++i)
            k[std::string(1, static_cast<char>('A' + i))] =
                static_cast<eng::Key>(static_cast<int>(eng::Key::A) + i);
        for (int i = 0; i < 10; ++i)
            k[std::to_string(i)] = static_cast<eng::Key>(static_cast<int>(eng::Key::Num0) + i);
        // Names count from 1 and offsets from 0: i = 11 makes "F12" from F1 + 11.
        for (int i = 0; i < 12; ++i)
            k["F" + std::to_string(i + 1)] = static_cast<eng::Key>(static_cast<int>(eng::Key::F1) + i);
        return k;
    }();
    auto it = keys.find(name);
    if (it == keys.end()) return false;
    out = it->second;
    return true;
}

/*
 * Keeps one process-wide localization state and serves texts from it. Nearly every public call
 * goes through Started(), which starts the system on first use and restarts it when the engine it
 * belonged to has gone, or when an engine has appeared since an engineless start. With an engine,
 * a frame hook completes the initialisation and applies requested selections on a later frame;
 * without one, both complete inside the call. Tables load on demand and stay cached until a
 * restart. The generation counter ties this to LocalizedString, which resolves its text again
 * whenever the number has moved.
 */
#include "engine/platform/Localization.h"

#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

namespace eng {

// The pointer leads into this table's own map, so it is good only while the table lives. An empty
// text gives null, which lets GetString go on to English for an entry that is listed but not yet
// filled in.
const std::string* StringTable::Find(const std::string& key) const {
    auto it = entries.find(key);
    if (it == entries.end() || it->second.empty()) return nullptr;
    return &it->second;
}

namespace {

// Each caller's code is kept beside its future because later requests overwrite
// PendingSelection::code, and the two are compared when the selection is applied.
struct Waiter {
    std::string code;
    Future<bool> future;
};

// Gathers every request made since the last one was applied: one target code, the latest, and all
// callers still waiting for an answer.
struct PendingSelection {
    std::string code;
    uint64_t requestFrame = 0;
    std::vector<Waiter> waiters;
};

// Everything a restart forgets. ResetState replaces the whole object, so the values that must
// outlive a restart, the root override and the generation, are kept in statics of their own.
struct LocState {
    bool started = false;
    bool initialized = false;
    bool ownedByEngine = false;
    uint64_t startFrame = 0;
    // Lives exactly as long as our frame hook inside the engine: expired means that engine is gone.
    std::weak_ptr<int> engineToken;
    Subscription hook;
    std::vector<Locale> locales;
    int selected = -1;
    Future<bool> initFuture;
    std::optional<PendingSelection> pending;
    std::map<std::string, std::shared_ptr<const StringTable>> tables;  // "table\ncode"
    std::unordered_set<std::string> warned;
    std::unique_ptr<Event<const Locale&>> changed = std::make_unique<Event<const Locale&>>();
};

LocState& S() {
    static LocState s;
    return s;
}

std::string& RootOverride() {
    static std::string path;
    return path;
}

// Starts at 1 and only grows, so it never equals the 0 that a LocalizedString uses for "never
// resolved".
uint64_t& GenerationCounter() {
    static uint64_t g = 1;
    return g;
}

// Logged text that came from outside (a stored preference) is kept short.
std::string Quoted(std::string_view text) {
    // The limit counts bytes: a text of 64 is shown whole, one of 65 is cut to its first 64 and
    // gets the dots.
    std::string out = "'";
    out += text.size() > 64 ? std::string(text.substr(0, 64)) + "..." : std::string(text);
    out += "'";
    return out;
}

// Table names come from code, but they still end up in a path: keep them to plain names.
bool IsPlainName(const std::string& name) {
    // Refusing a leading dot and, below, every slash means a name can neither climb out of the
    // root nor reach into a deeper folder: "../x" fails here, "a/b" in the loop.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

// An exact, case-sensitive match: "EN" does not find "en". Gives -1 when the code is not listed.
int IndexOf(const LocState& s, std::string_view code) {
    for (size_t i = 0; i < s.locales.size(); ++i)
        if (s.locales[i].code == code) return static_cast<int>(i);
    return -1;
}

// The whole message is the key, so the same missing entry is reported once per start even if it is
// drawn every frame, while another locale or key still gets its own line.
void WarnOnce(LocState& s, const std::string& message) {
    if (s.warned.insert(message).second) Log::Warning(message);
}

// Never returns an empty list. A missing or damaged file is logged and still yields the default
// locale, and Start relies on finding that one.
std::vector<Locale> LoadLocales(const std::string& root) {
    std::vector<Locale> out;
    std::string path = Files::Join(root, "locales.json");
    auto text = Files::ReadText(path);
    if (!text) {
        Log::Error("Localization: the locale list is missing: " + path);
    } else {
        try {
            auto doc = nlohmann::ordered_json::parse(*text);
            // Anything but an object with "locales" becomes a null value here, so the array test
            // below deals with both wrong shapes at once.
            const auto& list =
                doc.is_object() && doc.contains("locales") ? doc["locales"] : nlohmann::ordered_json();
            if (!list.is_array()) {
                Log::Error("Localization: the locale list has no \"locales\" array: " + path);
            } else {
                for (const auto& item : list) {
                    if (!item.is_object() || !item.contains("code") || !item["code"].is_string() ||
                        item["code"].get<std::string>().empty()) {
                        Log::Error("Localization: a locale without a code was skipped in " + path);
                        continue;
                    }
                    Locale l;
                    l.code = item["code"].get<std::string>();
                    if (item.contains("name") && item["name"].is_string())
                        l.nativeName = item["name"].get<std::string>();
                    bool duplicate = false;
                    // The first listing of a code wins. Codes have to be unique because IndexOf
                    // stops at the first match.
                    for (auto& known : out) duplicate = duplicate || known.code == l.code;
                    if (duplicate) {
                        Log::Error("Localization: locale " + Quoted(l.code) + " is listed twice in " + path);
                        continue;
                    }
                    out.push_back(std::move(l));
                }
            }
        } catch (const std::exception& e) {
            Log::Error("Localization: the locale list is damaged (" + path + "): " + e.what());
        }
    }
    bool hasDefault = false;
    for (auto& l : out) hasDefault = hasDefault || l.code == Localization::DEFAULT_LOCALE;
    if (!hasDefault) {
        // Every fallback ends in English, so it is always there.
        if (!out.empty()) Log::Error("Localization: the locale list lacks \"en\"; adding it");
        // Goes in front, shifting the others: a list of "de", "fr" becomes "en", "de", "fr", with
        // English at index 0.
        out.insert(out.begin(), Locale{Localization::DEFAULT_LOCALE, "English"});
    }
    return out;
}

// Always returns a table, empty when the file is missing or broken. GetTable caches that result
// too, so a bad file is read and reported once per start rather than on every lookup.
std::shared_ptr<StringTable> LoadTableFile(const std::string& root, const std::string& table,
                                           const std::string& code) {
    auto t = std::make_shared<StringTable>();
    t->name = table;
    t->localeCode = code;
    std::string path = Files::Join(Files::Join(root, table), code + ".json");
    auto text = Files::ReadText(path);
    if (!text) {
        if (code == Localization::DEFAULT_LOCALE)
            Log::Error("Localization: string table missing: " + path);
        else
            Log::Warning("Localization: string table missing, English is used instead: " + path);
        return t;
    }
    try {
        // The ordered variant keeps the members in file order, which StringTable::keys promises;
        // the default json type would sort them by name.
        auto doc = nlohmann::ordered_json::parse(*text);
        if (!doc.is_object()) {
            Log::Error("Localization: string table is not an object: " + path);
            return t;
        }
        int skipped = 0;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (!it.value().is_string()) {
                ++skipped;
                continue;
            }
            // A key joins the list only when the map took it, so both hold the same set of names.
            if (t->entries.emplace(it.key(), it.value().get<std::string>()).second)
                t->keys.push_back(it.key());
        }
        if (skipped > 0)
            Log::Error("Localization: " + std::to_string(skipped) +
                       " entries that are not text were skipped in " + path);
    } catch (const std::exception& e) {
        Log::Error("Localization: string table is damaged (" + path + "): " + e.what());
        // Drops whatever was filled in before the failure, so a damaged file gives an empty table
        // and not half of one.
        t->entries.clear();
        t->keys.clear();
    }
    return t;
}

void RaiseChanged(LocState& s) {
    if (s.selected < 0) return;
    Locale copy = s.locales[s.selected];  // a handler may restart the system
    // An exception stops here instead of unwinding through ApplyPending into the engine's frame
    // loop or the caller of SelectLocale.
    try {
        s.changed->Invoke(copy);
    } catch (const std::exception& e) {
        Log::Error(std::string("Localization: a locale-change handler failed: ") + e.what());
    }
}

// Needs s.pending to be set. The order matters: the selection and the generation change first,
// then the waiters are answered, then the event is raised, so whoever reacts already reads the new
// language.
void ApplyPending(LocState& s) {
    // Taken out and cleared before anybody is told, so that a SelectLocale call made from a
    // handler opens a fresh request instead of joining the one being finished.
    PendingSelection p = std::move(*s.pending);
    s.pending.reset();
    int index = IndexOf(s, p.code);
    // Choosing the locale that is already selected still stores the preference and answers true,
    // but moves no generation and raises no event.
    bool changed = index >= 0 && index != s.selected;
    if (index >= 0) {
        s.selected = index;
        Prefs::SetString(Localization::PREF_SELECTED_LOCALE, p.code);
    }
    if (changed) ++GenerationCounter();
    // With "de" and then "fr" requested before the same application, p.code is "fr": the "de"
    // caller gets false and the "fr" caller true. For "de", "fr", "de", both "de" callers get
    // true.
    for (auto& w : p.waiters) w.future.SetValue(index >= 0 && w.code == p.code);
    if (changed) RaiseChanged(s);
}

// Both steps wait for a frame number above the recorded one: a start in frame 10 completes in
// frame 11 at the earliest, and a request made in frame 20 is applied in 21 at the earliest. A
// request made before initialisation stays pending until that is done.
void OnFrame() {
    LocState& s = S();
    uint64_t frame = Time::frameCount();
    if (!s.initialized && frame > s.startFrame) {
        s.initialized = true;
        s.initFuture.SetValue(true);
    }
    if (s.initialized && s.pending && frame > s.pending->requestFrame) ApplyPending(s);
}

// The hook is released before the state is replaced, so OnFrame is no longer registered when the
// fields go. Bumping the generation makes live strings drop texts that came from the old tables.
void ResetState() {
    LocState& s = S();
    s.hook.Reset();
    s = LocState{};
    ++GenerationCounter();
}

void Start(LocState& s) {
    // Set before the work below, so that a call arriving back in Started() meanwhile does not
    // start a second time.
    s.started = true;
    s.locales = LoadLocales(Localization::RootPath());
    int fallback = IndexOf(s, Localization::DEFAULT_LOCALE);
    std::string stored = Prefs::GetString(Localization::PREF_SELECTED_LOCALE, "");
    int index = stored.empty() ? fallback : IndexOf(s, stored);
    // Only a stored code that is no longer listed gets here. The preference itself is left as it
    // is, so the choice applies again once that locale is back in the list.
    if (index < 0) {
        Log::Warning("Localization: the stored locale " + Quoted(stored) + " is not available; using \"en\"");
        index = fallback;
    }
    s.selected = index;

    Engine* e = Engine::Instance();
    s.startFrame = Time::frameCount();
    if (!e) {
        // No frames will come (a tool): everything completes at once.
        s.initialized = true;
        s.initFuture.SetValue(true);
        return;
    }
    // After this function returns, the hook's lambda holds the strong reference and the state only
    // a weak one. The capture is needed although the lambda never reads it: without it the token
    // would expire at once and each later call would restart the system.
    auto token = std::make_shared<int>(0);
    s.engineToken = token;
    s.ownedByEngine = true;
    s.hook = e->AddPhaseHook(FramePhase::Input, [token] { OnFrame(); });
}

// The way in for the public calls. The reference stays good across a restart, since the state
// object is replaced in place, but pointers to locales or tables taken from it earlier do not.
LocState& Started() {
    LocState& s = S();
    if (s.started) {
        // The system belongs to the engine it started in (its preferences, its frames).
        bool stale = s.ownedByEngine ? s.engineToken.expired() : Engine::Instance() != nullptr;
        if (stale) ResetState();
    }
    if (!s.started) Start(s);
    return s;
}

}  // namespace

void Localization::Initialize() {
    Started();
}

bool Localization::IsInitialized() {
    return Started().initialized;
}

Future<bool> Localization::InitializationOperation() {
    return Started().initFuture;
}

const std::vector<Locale>& Localization::AvailableLocales() {
    return Started().locales;
}

// The pointer leads into the locale list, which is filled once per start: it survives a change of
// selection but not a restart, so keep the code rather than the pointer.
const Locale* Localization::FindLocale(std::string_view code) {
    LocState& s = Started();
    int i = IndexOf(s, code);
    return i < 0 ? nullptr : &s.locales[i];
}

const Locale* Localization::SelectedLocale() {
    LocState& s = Started();
    return s.selected < 0 ? nullptr : &s.locales[s.selected];
}

std::string Localization::SelectedLocaleCode() {
    const Locale* l = SelectedLocale();
    return l && !l->code.empty() ? l->code : DEFAULT_LOCALE;
}

int Localization::SelectedLocaleIndex() {
    return Started().selected;
}

// An unknown code is answered at once and leaves an earlier pending request alone. A known one
// takes over the pending target and joins the waiters.
Future<bool> Localization::SelectLocale(const std::string& code) {
    LocState& s = Started();
    Future<bool> f;
    if (IndexOf(s, code) < 0) {
        Log::Warning("Localization: unknown locale " + Quoted(code));
        f.SetValue(false);
        return f;
    }
    uint64_t frame = Time::frameCount();
    if (!s.pending) s.pending = PendingSelection{};
    s.pending->code = code;
    s.pending->requestFrame = frame;
    s.pending->waiters.push_back({code, f});
    // Without an engine there is no frame hook to do this later, so the future is already answered
    // when the call returns.
    if (!s.ownedByEngine) ApplyPending(s);
    return f;
}

bool Localization::IsSelectionPending() {
    return Started().pending.has_value();
}

// The event belongs to the current start; a restart puts a new one in its place.
Event<const Locale&>& Localization::SelectedLocaleChanged() {
    return *Started().changed;
}

std::optional<std::string> Localization::FindEntry(const std::string& table, const std::string& key,
                                                   const std::string& localeCode) {
    // The pointer outlives the temporary shared_ptr because the cache also holds the table. The
    // one kind of table that is not cached is empty, so Find gives null for it. An empty
    // localeCode means the selected locale here as well.
    const std::string* text = GetTable(table, localeCode)->Find(key);
    if (!text) return std::nullopt;
    return *text;
}

std::string Localization::GetString(const std::string& table, const std::string& key) {
    if (key.empty()) return "";
    LocState& s = Started();
    std::string code = SelectedLocaleCode();
    if (const std::string* text = GetTable(table, code)->Find(key)) return *text;
    // Skipped when English is already selected, as the same table would only be searched a second
    // time.
    if (code != DEFAULT_LOCALE) {
        if (const std::string* text = GetTable(table, DEFAULT_LOCALE)->Find(key)) {
            WarnOnce(s, "Localization: " + Quoted(key) + " of table " + Quoted(table) + " has no " +
                            Quoted(code) + " text; showing the English one");
            return *text;
        }
    }
    WarnOnce(
        s, "Localization: missing entry " + Quoted(key) + " in table " + Quoted(table) + "; showing the key");
    return key;
}

std::shared_ptr<const StringTable> Localization::GetTable(const std::string& table,
                                                          const std::string& localeCode) {
    LocState& s = Started();
    std::string code = localeCode.empty() ? SelectedLocaleCode() : localeCode;
    // A plain table name cannot contain a line break, so table and code do not run together in the
    // key.
    std::string cacheKey = table + "\n" + code;
    auto it = s.tables.find(cacheKey);
    if (it != s.tables.end()) return it->second;

    std::shared_ptr<const StringTable> loaded;
    if (!IsPlainName(table)) {
        Log::Error("Localization: refused the table name " + Quoted(table));
        auto empty = std::make_shared<StringTable>();
        empty->name = table;
        empty->localeCode = code;
        loaded = empty;
    } else if (IndexOf(s, code) < 0) {
        // The code becomes a file name, so only codes from the locale list get as far as
        // LoadTableFile.
        Log::Error("Localization: no table for the unknown locale " + Quoted(code));
        auto empty = std::make_shared<StringTable>();
        empty->name = table;
        empty->localeCode = code;
        return empty;  // not cached: unknown codes are not worth keeping
    } else {
        loaded = LoadTableFile(RootPath(), table, code);
    }
    s.tables.emplace(cacheKey, loaded);
    return loaded;
}

Future<std::shared_ptr<const StringTable>> Localization::LoadTable(const std::string& table) {
    // The load happens inside this call, so the future is complete when it is returned.
    return Future<std::shared_ptr<const StringTable>>::FromValue(GetTable(table));
}

uint64_t Localization::Generation() {
    // Lets a stale system restart, and so bump the counter, before it is read; otherwise a live
    // string could keep the text of an engine that has gone.
    Started();
    return GenerationCounter();
}

// Looks at S() directly, as Started() would start the system just to set a path. The override is
// stored first, so the next start reads from the new place.
void Localization::SetRootPath(std::string path) {
    RootOverride() = std::move(path);
    // Anything loaded came from the old place.
    if (S().started) ResetState();
}

std::string Localization::RootPath() {
    if (!RootOverride().empty()) return RootOverride();
    return Files::Join(Platform::AssetsPath(), "localization");
}

void Localization::Reset() {
    ResetState();
}

// ---- LocalizedString ---------------------------------------------------------------------------

LocalizedString::LocalizedString(std::string table, std::string key)
    : table_(std::move(table)), key_(std::move(key)) {}

void LocalizedString::SetReference(std::string table, std::string key) {
    table_ = std::move(table);
    key_ = std::move(key);
    // 0 matches no generation, so the next read resolves the new reference even if the locale has
    // not changed.
    generation_ = 0;
    cached_.clear();
}

// Returns a reference to the cached member, whose text is replaced when a later call sees a new
// generation; copy it to keep the old one. An empty key answers without starting the system.
const std::string& LocalizedString::GetLocalizedString() const {
    if (key_.empty()) {
        cached_.clear();
        return cached_;
    }
    uint64_t g = Localization::Generation();
    if (g != generation_) {
        cached_ = Localization::GetString(table_, key_);
        generation_ = g;
    }
    return cached_;
}

// Table and key are copied, so a later SetReference does not redirect this subscription. The event
// comes after the new selection is in place, so GetString already gives the new language.
Subscription LocalizedString::OnStringChanged(std::function<void(const std::string&)> handler) const {
    std::string table = table_, key = key_;
    return Localization::SelectedLocaleChanged().Subscribe(
        [table, key, handler = std::move(handler)](const Locale&) {
            if (handler) handler(key.empty() ? std::string() : Localization::GetString(table, key));
        });
}

}  // namespace eng

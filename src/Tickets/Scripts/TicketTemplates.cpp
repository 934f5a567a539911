/*
 * Builds ticket cards from JSON layouts. SpawnTicket derives a template name from the ticket id,
 * lets Instantiate make the card and then gives it its data. Instantiate prefers a template
 * registered with the engine's scenes and otherwise goes through FindLayout and BuildFromJson. The
 * file list and the parsed layouts share one static cache, tied to the assets folder they came
 * from. BuildFromJson puts the card together while it is inactive and wakes it once its parts are
 * linked.
 */
#include "Tickets/Scripts/TicketTemplates.h"

#include <map>
#include <memory>

#include "Ending/SuperFinalChance.h"
#include "General/AudioManager.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/SymbolSlotRenderer.h"
#include "Tickets/Scripts/Ticket.h"
#include "Tickets/Scripts/TicketInfoPanel.h"
#include "Tickets/Scripts/TicketRewardInfoGroup.h"
#include "Tickets/Scripts/TicketView.h"
#include "UI/LocalizedText.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/WorldCanvasRenderer.h"

using Json = nlohmann::ordered_json;

namespace {
// Sorting orders inside a card: art, slots, printed text, its UI.
constexpr int ORDER_CARD = 0;
constexpr int ORDER_SLOTS = 1;
constexpr int ORDER_TEXT = 2;
constexpr int ORDER_UI = 3;

// `listed` tells a folder that was scanned and found empty from one not scanned yet, so an empty
// folder is not read again on each lookup. `docs` owns the parsed layouts that FindLayout hands
// out as plain pointers.
struct LayoutCache {
    std::string root;
    bool listed = false;
    std::vector<std::pair<std::string, std::string>> files;  // name, path
    std::map<std::string, std::unique_ptr<Json>> docs;
};
LayoutCache& Cache() {
    static LayoutCache cache;
    return cache;
}

// The answer can change while the game runs, once a registry with its own folder becomes current;
// EnsureListed compares it with the cached root for that reason.
std::string AssetsRoot() {
    StaticData* registry = StaticData::Current();
    if (registry && !registry->assetsFolder.empty()) return registry->assetsFolder;
    return eng::Platform::AssetsPath();
}

// Call this before reading the cache. When the root has changed, the whole cache is replaced,
// parsed layouts included, so pointers from earlier FindLayout calls end here.
void EnsureListed() {
    LayoutCache& c = Cache();
    const std::string root = AssetsRoot();
    if (c.listed && c.root == root) return;
    c = LayoutCache{};
    c.root = root;
    c.listed = true;
    c.files = StaticData::ListAssetFolder(
        eng::Files::Join(eng::Files::Join(root, "templates"), TicketTemplates::FOLDER), {".json"});
}

// Accepts exactly two numbers. A missing key, [3] or [3, "4"] gives the fallback, so a caller
// can't tell a default from a value in the layout.
eng::Vec2 V2(const Json& j, const char* key, eng::Vec2 fallback) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != 2 || !j[key][0].is_number() ||
        !j[key][1].is_number())
        return fallback;
    return {j[key][0].get<float>(), j[key][1].get<float>()};
}

// Reads six hex digits with or without "#": "#E0D6C2" becomes 0xE0D6C2. Other lengths, such as
// eight digits with alpha, give the fallback.
eng::Color HexColor(const Json& j, const char* key, eng::Color fallback) {
    if (!j.contains(key) || !j[key].is_string()) return fallback;
    std::string s = j[key].get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6) return fallback;
    // stoul throws when the text does not start with a number, as with "zzzzzz"; a bad colour must
    // not stop the card from being built.
    try {
        return eng::Color::FromHex(static_cast<uint32_t>(std::stoul(s, nullptr, 16)));
    } catch (...) {
        return fallback;
    }
}

eng::WorldText* MakeText(eng::GameObject* parent, const std::string& name, const Json& spec, eng::Color color,
                         eng::TextAlign align = eng::TextAlign::Center) {
    auto* obj = eng::GameObject::Create(name, parent);
    obj->transform().localPosition = eng::Vec3{V2(spec, "pos", {0, 0}), 0};
    auto* text = obj->AddComponent<eng::WorldText>();
    text->boxSize = V2(spec, "size", {2, 0.5f});
    text->settings.fontSize = spec.value("fontSize", 26.0f);
    text->settings.color = color;
    text->settings.align = align;
    text->settings.verticalAlign = eng::TextVerticalAlign::Middle;
    // The layout's font size is also the maximum, so auto sizing only shrinks long text, down to
    // 8, and does not enlarge short text.
    text->settings.autoSize = true;
    text->settings.minSize = 8;
    text->settings.maxSize = text->settings.fontSize;
    text->sortingOrder = ORDER_TEXT;
    // The settings above were written straight into the fields, so the text is told to rebuild
    // itself.
    text->MarkDirty();
    return text;
}

// A world-space canvas at `pos` whose units are authored pixels.
eng::Canvas* MakeWorldCanvas(eng::GameObject* parent, const std::string& name, eng::Vec2 pos,
                             eng::Vec2 size) {
    auto* obj = eng::GameObject::Create(name, parent);
    obj->transform().localPosition = eng::Vec3{pos, 0};
    // 100 canvas pixels make one world unit. A size of 2.4 by 0.75 becomes a 240 by 75 rectangle
    // below, and this scale brings it back to 2.4 by 0.75 in the world.
    obj->transform().localScale = {0.01f, 0.01f};
    auto* canvas = obj->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::Canvas::RenderMode::WorldSpace);
    // The canvas makes its rectangle when it wakes, which an object created under an inactive parent
    // or hidden right away does later: make it now so the size sticks.
    eng::RectTransform::Ensure(obj)->sizeDelta = size * 100.0f;
    if (auto* wr = obj->GetComponent<eng::WorldCanvasRenderer>()) wr->sortingOrder = ORDER_UI;
    return canvas;
}

// Lays the panel out from its centre in canvas pixels: the three header texts are placed down from
// the top edge, and the rows share what is left below them. The rows stay empty until
// TicketInfoPanel::UpdateData fills them.
TicketInfoPanel* MakeInfoPanel(eng::GameObject* root, const Json& spec, eng::Color textColor) {
    const eng::Vec2 size = V2(spec, "size", {2.4f, 3.6f});
    eng::Canvas* canvas = MakeWorldCanvas(root, "InfoPanel", V2(spec, "pos", {3, 0}), size);
    eng::GameObject* obj = canvas->gameObject();
    const float w = size.x * 100, h = size.y * 100;
    auto* panel = obj->AddComponent<TicketInfoPanel>();
    eng::Image* face = eng::UIFactory::CreateImage(obj, "Face", "", {0, 0}, {w, h});
    face->color = eng::Color::FromRGBA8(250, 246, 236, 235);
    face->raycastTarget = false;
    // Makes a header text with a margin of 10 pixels on either side; `y` is the centre of its box,
    // counted from the panel's centre.
    auto label = [&](const std::string& name, float y, float height, float fontSize) {
        eng::Label* l = eng::UIFactory::CreateLabel(obj, name, "", fontSize, {0, y}, {w - 20, height});
        l->color = eng::Color::FromRGBA8(43, 43, 43);
        l->autoSize = true;
        l->minSize = 10;
        l->maxSize = fontSize;
        return l;
    };
    panel->titleLabel = label("Title", h / 2 - 30, 44, 30);
    panel->descriptionLabel = label("Description", h / 2 - 78, 52, 18);
    panel->hardnessLabel = label("Hardness", h / 2 - 118, 28, 18);
    const int rows = spec.value("rows", 0);
    // The rows start 150 below the top edge and leave 20 free at the bottom. In a panel 360 high,
    // 6 rows get 190 / 6, about 31.7 each, while 3 rows would get 63.3 and are held to 48. The max
    // avoids dividing by zero when there are no rows.
    const float top = h / 2 - 150, rowH = std::min(48.0f, (h - 170) / std::max(1, rows));
    for (int i = 0; i < rows; ++i) {
        // The half step gives the row's centre: with a top of 30 and rows of 48, the first lies at
        // 6 and the second at -42.
        const float y = top - rowH * (static_cast<float>(i) + 0.5f);
        eng::RectTransform* rowRect =
            eng::UIFactory::CreateRect(obj, "Row" + std::to_string(i), {0, y}, {w - 20, rowH});
        auto* row = rowRect->gameObject()->AddComponent<TicketRewardInfoGroup>();
        eng::GameObject* r = rowRect->gameObject();
        // The icon is a square at the left end with 3 pixels free around it. For a width of 240
        // and rows of 48 its centre is -110 + 24 = -86.
        row->icon =
            eng::UIFactory::CreateImage(r, "Icon", "", {-(w - 20) / 2 + rowH / 2, 0}, {rowH - 6, rowH - 6});
        eng::Label* chance = eng::UIFactory::CreateLabel(r, "Chance", "", 18, {-10, 0}, {70, rowH});
        // The box is 90 wide and centred 45 before the row's right end, so both end at the same
        // place.
        eng::Label* value =
            eng::UIFactory::CreateLabel(r, "Value", "", 18, {(w - 20) / 2 - 45, 0}, {90, rowH});
        eng::Label* count = eng::UIFactory::CreateLabel(r, "Count", "", 14, {-(w - 20) / 2 + rowH, -rowH / 3},
                                                        {30, rowH / 2});
        // The size given at creation becomes the maximum, so long odds or amounts shrink instead
        // of growing past their box.
        for (eng::Label* l : {chance, value, count}) {
            l->color = eng::Color::FromRGBA8(43, 43, 43);
            l->autoSize = true;
            l->minSize = 8;
            l->maxSize = l->fontSize;
        }
        row->chanceLabel = chance;
        row->valueLabel = value;
        row->countNeededLabel = count;
        eng::Image* overlay = eng::UIFactory::CreateImage(r, "Disabled", "", {0, 0}, {w - 20, rowH});
        overlay->color = eng::Color::FromRGBA8(0, 0, 0, 90);
        overlay->raycastTarget = false;
        // Rows start enabled; TicketRewardInfoGroup::UpdateData switches the overlay with the
        // row's disabled state.
        overlay->gameObject()->SetActive(false);
        row->disabledOverlay = overlay->gameObject();
        // The order matters: UpdateData gives chance i to group i, so the groups have to be added
        // from top to bottom.
        panel->rewardGroups.emplace_back(row);
    }
    (void)textColor;
    if (rows == 0) obj->SetActive(false);  // a card without odds stands alone
    return panel;
}
// The super final chance's eye over the window, the glow behind it, and the outcome labels on the
// cash-out button. Sprites come from the "Ending" folder.
void MakeSuperFinalChance(eng::GameObject* root, Ticket* ticket, eng::GameObject* symbols, eng::GameObject* cashOut,
                          const Json& spec, eng::Color textColor) {
    auto* sfc = root->AddComponent<SuperFinalChance>();
    ticket->superFinalChance = sfc;
    // BuildFromJson has made the slots by now. The first one found is handed over; with none, the
    // component's slot is left as it is.
    std::vector<SymbolSlot*> slots;
    symbols->GetComponentsInChildren<SymbolSlot>(slots, true);
    if (!slots.empty()) sfc->slot = slots.front();
    const std::string folder = spec.value("folder", std::string("Ending"));
    // The component's present value serves as the fallback, so its own defaults hold for keys the
    // layout leaves out.
    sfc->eyeOpeningAnimationDelay = spec.value("eyeOpeningAnimationDelay", sfc->eyeOpeningAnimationDelay);
    sfc->eyeOpeningAnimationSpeed = spec.value("eyeOpeningAnimationSpeed", sfc->eyeOpeningAnimationSpeed);

    // The overlay is optional; without this section overlayBG stays unset. It shares the sorting
    // order of the card art and starts inactive.
    if (spec.contains("overlay") && spec["overlay"].is_object()) {
        const Json& o = spec["overlay"];
        auto* obj = eng::GameObject::Create("OverlayBG", root);
        obj->transform().localPosition = eng::Vec3{V2(o, "pos", {0, 0}), 0};
        auto* r = obj->AddComponent<eng::SpriteRenderer>();
        r->sprite = eng::SpriteAssets::Find(folder, o.value("sprite", std::string("OverlayBG")));
        r->sortingOrder = ORDER_CARD;
        obj->SetActive(false);
        sfc->overlayBG = obj;
    }
    if (spec.contains("eye") && spec["eye"].is_object()) {
        const Json& e = spec["eye"];
        auto* obj = eng::GameObject::Create("Eye", root);
        obj->transform().localPosition = eng::Vec3{V2(e, "pos", {0, 0}), 0};
        auto* r = obj->AddComponent<eng::SpriteRenderer>();
        // The eye is drawn at the order of the printed text, above the slot it covers. The
        // renderer gets no sprite here, as the animation set is given to the animator beside it.
        r->sortingOrder = ORDER_TEXT;
        auto* animator = obj->AddComponent<eng::Animator>();
        animator->SetAnimationSet(eng::AnimationSet::Load(folder, e.value("animation", std::string("Eye"))));
        sfc->eyeOpeningAnimation = animator;
    }
    if (AudioManager* audio = AudioManager::Current())
        sfc->eyeOpeningSound = audio->GetAudioFromID(spec.value("eyeOpeningSound", std::string("eyeOpening")));

    // The outcome labels replace the button's amount; the builder of the card localizes nothing else.
    auto label = [&](const char* name, const std::string& key, eng::Vec2 pos, eng::Vec2 size) {
        eng::Label* l = eng::UIFactory::CreateLabel(cashOut, name, "", 40, pos, size);
        // An empty key leaves the label unbound, for a text that is the same in every language,
        // such as the "-1" below.
        if (!key.empty()) {
            LocalizedText::Bind(l, key);
        }
        l->bold = true;
        l->color = textColor;
        l->raycastTarget = false;
        // The outcome labels start hidden, since they share the button with its normal amount.
        l->gameObject()->SetActive(false);
        return l->gameObject();
    };
    // The button's size comes from this section's own "cashOutSize", not from "cashOutButton".
    // Both fall back to 2.4 by 0.75, so a layout that resizes the button has to give the new size
    // in both places.
    const eng::Vec2 cash = V2(spec, "cashOutSize", {2.4f, 0.75f}) * 100.0f;
    sfc->claimLabel = label("ClaimLabel", spec.value("claimString", std::string("super_final_chance_claim")), {0, 0},
                            cash);
    // The "-1" and the soul icon sit side by side around the middle: on a button 240 wide their
    // centres are at -28.8 and 33.6.
    eng::GameObject* minus = label("MinusOneLabel", "", {-cash.x * 0.12f, 0}, {cash.x * 0.4f, cash.y});
    if (auto* l = minus->GetComponent<eng::Label>()) l->SetText("-1");
    sfc->minusOneLabel = minus;
    eng::Image* soul = eng::UIFactory::CreateImage(cashOut, "SoulIconLabel", "", {cash.x * 0.14f, 0},
                                                   {cash.y * 0.7f, cash.y * 0.7f});
    soul->SetSprite("The Machine", "Soul");
    soul->preserveAspect = true;
    soul->raycastTarget = false;
    soul->gameObject()->SetActive(false);
    sfc->soulIconLabel = soul->gameObject();
}
}  // namespace

// Lists the files by name without parsing them, so a name in the list can still fail in
// FindLayout.
std::vector<std::string> TicketTemplates::LayoutNames() {
    EnsureListed();
    std::vector<std::string> names;
    for (const auto& [name, path] : Cache().files) names.push_back(name);
    return names;
}

// Parses a layout on its first request and answers from the cache afterwards. The pointer belongs
// to the cache and lasts until ClearCache or a change of the assets folder. Failures are not
// cached, so the next request reads the file again. An unknown name gives null without a log line,
// which is left to the caller.
const Json* TicketTemplates::FindLayout(const std::string& name) {
    EnsureListed();
    LayoutCache& c = Cache();
    if (auto it = c.docs.find(name); it != c.docs.end()) return it->second.get();
    for (const auto& [file, path] : c.files) {
        if (file != name) continue;
        const auto text = eng::Files::ReadText(path);
        if (!text) {
            eng::Log::Error("Could not read ticket template: " + name);
            return nullptr;
        }
        // With exceptions switched off, a syntax error comes back as a discarded value, which the
        // check below turns into a log line and null.
        auto doc = std::make_unique<Json>(Json::parse(*text, nullptr, false));
        if (doc->is_discarded() || !doc->is_object()) {
            eng::Log::Error("Ticket template is not a JSON object: " + name);
            return nullptr;
        }
        return (c.docs[name] = std::move(doc)).get();
    }
    return nullptr;
}

// The next lookup lists the folder again and parses anew, which picks up edited files. Layout
// pointers taken before this call must not be used after it.
void TicketTemplates::ClearCache() {
    Cache() = LayoutCache{};
}

eng::GameObject* TicketTemplates::Instantiate(const std::string& templateName, eng::GameObject* parent) {
    const std::string full = std::string(FOLDER) + "/" + templateName;
    // A registered template wins over a JSON layout of the same name. It is looked up with the
    // folder in front, while FindLayout takes the bare name.
    if (eng::Engine* e = eng::Engine::Instance(); e && e->Scenes().HasTemplate(full))
        return e->Scenes().Instantiate(full, parent);
    const Json* layout = FindLayout(templateName);
    if (!layout) {
        eng::Log::Error("Could not find ticket template with ID: " + templateName);
        return nullptr;
    }
    std::string error;
    // The reason for a failure comes back through `error`, so it can be logged together with the
    // template's name.
    eng::GameObject* obj = BuildFromJson(*layout, templateName, parent, &error);
    if (!obj) eng::Log::Error("Broken ticket template " + templateName + ": " + error);
    return obj;
}

// Answers null when there is no data, no usable template or no Ticket on the built object.
Ticket* TicketTemplates::SpawnTicket(TicketData* data, eng::GameObject* parent) {
    if (!data) {
        eng::Log::Error("Tried to spawn a ticket without data");
        return nullptr;
    }
    eng::GameObject* obj = Instantiate(Ticket::TemplateNameFor(data->id), parent);
    Ticket* ticket = obj ? obj->GetComponent<Ticket>() : nullptr;
    if (!ticket) {
        // A template may build without a Ticket on its root; the object is destroyed so that no
        // stray card stays in the scene.
        if (obj) eng::GameObject::Destroy(obj);
        return nullptr;
    }
    // The data comes after the build: under an active parent the card is awake by now, so SetUp
    // has collected the slots that the draw fills.
    ticket->UpdateData(data);
    return ticket;
}

// Checks the required parts first and creates objects only afterwards, so a refused layout leaves
// nothing behind in the scene. Required are a card object and a slots array that is not empty;
// other sections have defaults or are left out of the card.
eng::GameObject* TicketTemplates::BuildFromJson(const Json& layout, const std::string& name,
                                                eng::GameObject* parent, std::string* error) {
    auto fail = [&](const std::string& why) -> eng::GameObject* {
        if (error) *error = why;
        return nullptr;
    };
    if (!layout.is_object()) return fail("not an object");
    if (!layout.contains("card") || !layout["card"].is_object()) return fail("no card");
    if (!layout.contains("slots") || !layout["slots"].is_array() || layout["slots"].empty())
        return fail("no slots");
    const Json& card = layout["card"];
    const eng::Vec2 cardSize = V2(card, "size", {3, 4});
    // A missing size falls back to 3 by 4, but a size given as zero or negative passes V2 and has
    // to be refused here.
    if (cardSize.x <= 0 || cardSize.y <= 0) return fail("card size must be positive");
    const eng::Color textColor = HexColor(layout, "textColor", eng::Color::FromRGBA8(43, 43, 43));
    const eng::Color coatingColor = HexColor(layout, "coatingColor", eng::Color::FromRGBA8(184, 188, 196));

    auto* root = eng::GameObject::Create(name, parent);
    // Everything is built before the card wakes, so it finds all of its parts.
    root->SetActive(false);

    auto* bgObj = eng::GameObject::Create("Card", root);
    auto* bg = bgObj->AddComponent<eng::SpriteRenderer>();
    bg->color = HexColor(card, "color", eng::Color::FromRGBA8(224, 214, 194));
    bg->sortingOrder = ORDER_CARD;

    auto* symbols = eng::GameObject::Create("Symbols", root);
    int index = 0;
    // Entries that are not objects are skipped without using up a number, so an object, a 5 and
    // another object give Slot0 and Slot1. The order in the layout is the order of the slots under
    // their parent, which SetUp follows.
    for (const Json& s : layout["slots"]) {
        if (!s.is_object()) continue;
        auto* obj = eng::GameObject::Create("Slot" + std::to_string(index++), symbols);
        obj->transform().localPosition = eng::Vec3{V2(s, "pos", {0, 0}), 0};
        auto* slot = obj->AddComponent<SymbolSlot>();
        // Slot sizes are in coating pixels, unlike the card's size in world units; fractions are
        // cut, so 99.9 becomes 99.
        const eng::Vec2 px = V2(s, "size", {100, 100});
        slot->coatingWidth = static_cast<int>(px.x);
        slot->coatingHeight = static_cast<int>(px.y);
        slot->coatingColor = coatingColor;
        slot->coatingCornerRadius = s.value("cornerRadius", slot->coatingCornerRadius);
        SymbolSlotType type = SymbolSlotType::Default;
        // Without a type the slot is Default and nothing is logged; only a name that does not
        // parse reaches the error.
        if (s.contains("type") && s["type"].is_string() &&
            !Helper::TryParseEnum(s["type"].get<std::string>(), type)) {
            eng::Log::Error("Unknown slot type in ticket template " + name + "; using Default");
            // Set again so that the result does not depend on what the failed parse left in
            // `type`.
            type = SymbolSlotType::Default;
        }
        slot->slotType = type;
        obj->AddComponent<SymbolSlotRenderer>()->sortingOrder = ORDER_SLOTS;
    }

    auto* group = root->AddComponent<eng::SortingGroup>();
    auto* ticket = root->AddComponent<Ticket>();
    ticket->sortingGroup = group;
    auto* view = root->AddComponent<TicketView>();
    // Awake runs SetUp, which gathers the slots under this object, so it has to be set before the
    // root is activated.
    ticket->symbolsParent = symbols;
    ticket->bg = bg;
    view->ticket = ticket;
    view->bg = bg;
    view->cardWidth = cardSize.x;
    view->cardHeight = cardSize.y;
    // Each printed text is optional; the view's handle stays unset when its section is missing.
    if (layout.contains("label")) view->label = MakeText(root, "Label", layout["label"], textColor);
    if (layout.contains("multLabel"))
        view->multLabel = MakeText(root, "MultLabel", layout["multLabel"], eng::Color::FromRGBA8(200, 40, 40),
                                   eng::TextAlign::Right);
    if (layout.contains("tooWeakLabel")) {
        eng::WorldText* weak =
            MakeText(root, "TooWeakLabel", layout["tooWeakLabel"], eng::Color::FromRGBA8(200, 40, 40));
        weak->gameObject()->SetActive(false);
        view->scratchStrengthTooLowLabel = weak;
    }
    if (layout.contains("finalChanceWinChance")) {
        eng::WorldText* chance = MakeText(root, "FinalChanceWinChance", layout["finalChanceWinChance"],
                                          eng::Color::FromRGBA8(242, 230, 208));
        chance->gameObject()->SetActive(false);
        view->finalChanceWinChanceLabel = chance;
        // Tells the ticket that its card has a place for the win chance; the text itself starts
        // hidden.
        ticket->hasFinalChanceWinChancePanel = true;
    }

    // A missing section becomes an empty object, so the button exists on every card, with default
    // size and place. On a card 4 high its centre lies at -2 - 0.5 = -2.5, just below the lower
    // edge.
    const Json cashSpec = layout.value("cashOutButton", Json::object());
    const eng::Vec2 cashSize = V2(cashSpec, "size", {2.4f, 0.75f});
    eng::Canvas* cashCanvas =
        MakeWorldCanvas(root, "CashOut", V2(cashSpec, "pos", {0, -cardSize.y / 2 - 0.5f}), cashSize);
    // The canvas has to take the pointer for the button on it to be pressed.
    cashCanvas->receivesPointer = true;
    eng::Button* button = eng::UIFactory::CreateButton(cashCanvas->gameObject(), "CashOutButton", "",
                                                       "Button_Green", {0, 0}, cashSize * 100.0f);
    // The handler holds a weak handle, so a press after the ticket is gone does nothing.
    eng::Weak<Ticket> weakTicket(ticket);
    ticket->subscriptions += button->onClick.Subscribe([weakTicket] {
        if (Ticket* t = weakTicket.Get()) t->RequestCashOut();
    });
    view->cashOutButton = cashCanvas->gameObject();
    if (eng::GameObject* l = button->gameObject()->Find("Label"))
        view->cashOutButtonLabel = l->GetComponent<eng::Label>();
    ticket->cashOutButtonObject = cashCanvas->gameObject();
    ticket->canvas = cashCanvas;
    // Starts hidden, in step with the ticket's cashOutButtonVisible, which is false at first.
    cashCanvas->gameObject()->SetActive(false);
    // Comes after the button, because the outcome labels are created as children of its canvas,
    // and after the slots, because the first of them is looked up.
    if (layout.contains("superFinalChance") && layout["superFinalChance"].is_object())
        MakeSuperFinalChance(root, ticket, symbols, cashCanvas->gameObject(), layout["superFinalChance"], textColor);

    if (layout.contains("infoPanel") && layout["infoPanel"].is_object()) {
        TicketInfoPanel* panel = MakeInfoPanel(root, layout["infoPanel"], textColor);
        ticket->infoPanel = panel;
        ticket->infoPanelObject = panel->gameObject();
    }

    // Waking the card starts its components, so parts they look for on waking must be linked above
    // this line.
    root->SetActive(true);
    view->Sync();  // the art is in place before anyone measures the card
    // The outline is taken from the card art, so it has to follow Sync, which puts that art in
    // place.
    ticket->UpdateBoundsRect();
    return root;
}

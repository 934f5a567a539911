#include "Scenes/GameScenes.h"
#include "Scenes/TableGadgets.h"

#include "Achievements/AchievementBuilder.h"
#include "Badge Collection/BadgeCollectionBuilder.h"
#include "Ending/EndingBuilder.h"
#include "Night Market/CosmeticManager.h"
#include "Night Market/CosmeticSpriteUpdater.h"
#include "Night Market/NightMarketBuilder.h"
#include "Audio/ButtonAudio.h"
#include "Challenges/ChallengesBuilder.h"
#include "Localization/LocalizedFont.h"
#include "UI/LocalizedText.h"
#include "UI/RatePopup.h"
#include "General/AnalyticsManager.h"
#include "General/CameraZoomToFit.h"
#include "General/CursorManager.h"
#include "General/DebugTools.h"
#include "General/DebugToolsBuilder.h"
#include "General/ItemSpawner.h"
#include "General/SuperJackpotBuilder.h"
#include "General/WristProtectionBuilder.h"
#include "Particles/Scratch Particles/ScratchParticleManager.h"
#include "Player/Player.h"
#include "Player/PlayerClickAndHoldScratch.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Loans/LoanPanelBuilder.h"
#include "Onboarding/OnboardingManager.h"
#include "Table Objects/Phone/PhoneBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "General/AudioManager.h"
#include "General/HapticsManager.h"
#include "Localization/LocalizationManager.h"
#include "Music/MusicManager.h"
#include "Perks/PerkManager.h"
#include "Prestige/PrestigePanelBuilder.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Progression/ProgressionHud.h"
#include "General/GameManager.h"
#include "General/GlobalEvents.h"
#include "General/PersistentInitializer.h"
#include "General/StaticData.h"
#include "Save System/AutoSaver.h"
#include "Save System/CloudSaveQueue.h"
#include "Save System/SaveManager.h"
#include "UI/SaveConflictPopup.h"
#include "UI/TableScreenLayout.h"
#include "Tarnwick/Debug Tools/BugReporter.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "UI/Main Menu/MainMenuBuilder.h"
#include "UI/Pause Menu/PauseMenuBuilder.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

// Once a scene is built: every plain button gets its click and every localized label follows the
// language's fonts, whichever builder made them.
void FinishScene(eng::Scene& scene) {
    for (const auto& root : scene.roots()) {
        ButtonAudio::AddToButtons(root.get());
        LocalizedFont::AddToLocalizedLabels(root.get());
    }
}

// The long-lived services, kept alive across every later scene load.
void BuildPersistent(eng::Scene& scene) {
    GameManager::Create();
    eng::GameObject::Create("GlobalEvents")->AddComponent<GlobalEvents>();
    eng::GameObject::Create("SceneTransitionManager")->AddComponent<SceneTransitionManager>();
    eng::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    eng::GameObject::Create("HapticsManager")->AddComponent<HapticsManager>();
    eng::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    auto* localization = eng::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    localization->fontMappings = LocalizationManager::DefaultFontMappings();
    BuildAchievementManager();
    BugReporter::Create();
    // Usually made by the game scene's first save, which comes before this scene is built.
    if (!CloudSaveQueue::Current()) eng::GameObject::Create("CloudSaveQueue")->AddComponent<CloudSaveQueue>();
    FinishScene(scene);
}

void BuildMainMenu(eng::Scene& scene) {
    eng::GameObject::Create("PersistentInitializer")->AddComponent<PersistentInitializer>();
    MainMenuBuilder::Build();
    FinishScene(scene);
}

// A flat colour as a one-pixel sprite (drawn sliced to any size).
std::shared_ptr<eng::Sprite> FlatSprite(eng::Color color, const char* name) {
    const uint8_t rgba[4] = {static_cast<uint8_t>(color.r * 255), static_cast<uint8_t>(color.g * 255),
                             static_cast<uint8_t>(color.b * 255), static_cast<uint8_t>(color.a * 255)};
    auto texture = eng::Texture::Create(1, 1, rgba);
    if (!texture) return nullptr;
    auto sprite = eng::Sprite::FromTexture(texture, name);
    sprite->pixelsPerUnit = 1.0f;
    return sprite;
}

// The table: camera with its fit, felt, the items' parents, the player with wallet, coin and
// scratcher, the spawner, the money label, the table-full notice and the cursor.
void BuildTable() {
    eng::GameObject* cameraObj = eng::GameObject::Create("Main Camera");
    auto* camera = cameraObj->AddComponent<eng::Camera>();
    camera->backgroundColor = eng::Color::FromRGBA8(24, 58, 40);
    auto* fit = cameraObj->AddComponent<CameraZoomToFit>();
    fit->mainCamera = camera;

    // The room around the table, stretched to the view by the camera fit (6.4 x 3.6 at scale 1).
    eng::GameObject* backgrounds = eng::GameObject::Create("Backgrounds");
    auto* room = backgrounds->AddComponent<eng::SpriteRenderer>();
    if (auto flat = FlatSprite(eng::Color::FromRGBA8(34, 74, 52), "Room")) {
        room->sprite = flat;
        room->drawMode = eng::SpriteRenderer::DrawMode::Sliced;
        room->size = {6.4f, 3.6f};
    }
    room->sortingOrder = -20000;
    fit->backgrounds = backgrounds;
    eng::GameObject* felt = eng::GameObject::Create("Table");
    auto* feltRenderer = felt->AddComponent<eng::SpriteRenderer>();
    feltRenderer->sprite = eng::SpriteAssets::Find("Table", "Table_Felt");
    feltRenderer->sortingOrder = -10000;
    CosmeticSpriteUpdater::AddTo(felt, "table");

    eng::GameObject* items = eng::GameObject::Create("Table Items");
    eng::GameObject* overlay = eng::GameObject::Create("Held Table Item");

    eng::GameObject* playerObj = eng::GameObject::Create("Player");
    auto* player = playerObj->AddComponent<Player>();
    auto* wallet = playerObj->AddComponent<PlayerWallet>();
    auto* tool = playerObj->AddComponent<PlayerScratchTool>();
    auto* scratching = playerObj->AddComponent<PlayerScratching>();
    scratching->scratchTool = tool;
    scratching->clickAndHoldScratching = playerObj->AddComponent<PlayerClickAndHoldScratch>();
    player->scratching = scratching;
    player->wallet = wallet;
    player->tableItemsParent = items;
    player->overlayTableItemsParent = overlay;

    auto* spawner = eng::GameObject::Create("ItemSpawner")->AddComponent<ItemSpawner>();
    spawner->tableItemParent = items;
    eng::GameObject::Create("ScratchParticleManager")->AddComponent<ScratchParticleManager>();
    BuildPhone();

    eng::Canvas* hud = eng::UIFactory::CreateCanvas("Table HUD", {1920, 1080}, 0.5f, 10);
    BuildTicketShopPanel(hud->gameObject());
    ProgressionManager* progression = BuildProgressionHud(hud->gameObject());
    OnboardingManager::Build(hud->gameObject());
    BuildPauseMenu(hud->gameObject());
    eng::RectTransform* moneyGroup = eng::UIFactory::CreateRect(hud->gameObject(), "Money", {}, {520, 110});
    moneyGroup->SetAnchors({0, 1}, {0, 1});
    moneyGroup->pivot = {0, 1};
    moneyGroup->anchoredPosition = {40, -30};
    eng::Image* moneyIcon =
        eng::UIFactory::CreateImage(moneyGroup->gameObject(), "Money Icon", "Currency_Money", {}, {84, 84});
    moneyIcon->preserveAspect = true;
    moneyIcon->raycastTarget = false;
    moneyIcon->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    moneyIcon->rectTransform()->pivot = {0, 0.5f};
    moneyIcon->rectTransform()->anchoredPosition = {0, 0};
    eng::Label* money = eng::UIFactory::CreateLabel(moneyGroup->gameObject(), "Money Label", "1", 84);
    money->rectTransform()->Stretch(0);
    // Room for the icon on the left.
    money->rectTransform()->sizeDelta.x = -100;
    money->rectTransform()->anchoredPosition.x = 50;
    money->alignment = eng::Label::Align::Left;
    money->bold = true;
    money->raycastTarget = false;
    wallet->moneyGroup = moneyGroup->gameObject();
    BuildNightMarket(hud->gameObject(), moneyGroup);
    BuildBadgeCollection();
    wallet->moneyLabel = money;

    eng::Label* full = eng::UIFactory::CreateLabel(hud->gameObject(), "Table Full", "The table is full!", 64,
                                                   {0, 300}, {900, 100});
    full->bold = true;
    full->raycastTarget = false;
    full->color = eng::Color::FromRGBA8(0xE8, 0x4A, 0x3C);
    LocalizedText::Bind(full, "table_full");
    full->gameObject()->SetActive(false);
    player->tableFullLabel = full;

    // Reward popups over the table and the shop.
    eng::Canvas* popups = eng::UIFactory::CreateCanvas("Popups", {1920, 1080}, 0.5f, 200);
    player->itemUnlockPopup = ItemUnlockPopup::Create(popups->gameObject(), "Item Unlock Popup");
    ItemUnlockPopup* jackpot = ItemUnlockPopup::Create(popups->gameObject(), "Jackpot Popup");
    jackpot->jackpot = true;
    player->jackpotPopup = jackpot;
    player->jackpotPopupJPCountLabel = jackpot->descriptionLabel;
    player->totalBankruptcyPopup = ItemUnlockPopup::Create(popups->gameObject(), "Total Bankruptcy Popup");
    BuildWristProtection(hud->gameObject(), popups->gameObject());
    BuildSuperJackpot(hud->gameObject(), popups->gameObject());
    RatePopup::Create(popups->gameObject());

    eng::Canvas* cursorCanvas = eng::UIFactory::CreateCanvas("Cursor", {1920, 1080}, 0.5f, 30000);
    auto* cursorManager = cursorCanvas->gameObject()->AddComponent<CursorManager>();
    auto makeCursor = [&](const char* name) {
        eng::Image* image = eng::UIFactory::CreateImage(cursorCanvas->gameObject(), name, "", {}, {64, 64});
        image->raycastTarget = false;
        image->SetEnabled(false);
        return image;
    };
    cursorManager->cursorImage = makeCursor("Cursor Image");
    cursorManager->secondaryCursorImage = makeCursor("Secondary Cursor Image");
    BuildTableGadgets();
    LoanPanelBuilder::Build();
    PrestigePanelBuilder::Build(hud->gameObject(), progression);
    ChallengesBuilder::BuildManager(hud->gameObject());

    // The cloud save's reload request, over everything of the scene but the cursor and the wipe.
    eng::Canvas* conflict =
        eng::UIFactory::CreateCanvas("Save Conflict", {1920, 1080}, 0.5f, SaveConflictPopup::CANVAS_SORTING_ORDER);
    SaveConflictPopup::Create(conflict->gameObject());
#if SCRATCH_TABLE_DEV_TOOLS
    // Developer builds started with --dev-tools only; otherwise the scene is the player's own.
    if (DebugTools::DebugToolsEnabled()) DebugToolsBuilder::Build();
#endif
}

eng::GameObject* RootNamed(eng::Scene& scene, const std::string& name) {
    for (const auto& root : scene.roots())
        if (root->name() == name) return root.get();
    return nullptr;
}

// The table screen on a tall window: three rows of money and buttons along the top, the shop as a
// sheet along the bottom with a strip above it for the prestige button and an active challenge,
// the table between them. Wide windows keep what the builders made.
void ArrangeForTallWindows(eng::Scene& scene) {
    using Placement = TableScreenLayout::Placement;
    auto* layout = eng::GameObject::Create("TableScreenLayout")->AddComponent<TableScreenLayout>();
    // Canvas units of the 1080-wide portrait canvas; y up from the bottom, offsets from the anchors.
    constexpr float EDGE = 30;
    constexpr float MENUS_PORTRAIT_WIDTH = 1160;
    constexpr float PAUSE = PauseMenuBuilder::PAUSE_BUTTON_SIZE;
    constexpr eng::Vec2 TOP_LEFT{0, 1}, TOP_RIGHT{1, 1}, TOP_MIDDLE{0.5f, 1};
    auto at = [](eng::Vec2 anchor, eng::Vec2 offset, eng::Vec2 size) {
        return Placement{anchor, anchor, anchor, offset, size};
    };
    auto rectOf = [](eng::GameObject* parent, const char* path) -> eng::RectTransform* {
        eng::GameObject* obj = parent ? parent->Find(path) : nullptr;
        return obj ? eng::RectTransform::Of(obj) : nullptr;
    };
    eng::GameObject* hud = RootNamed(scene, "Table HUD");
    eng::GameObject* loans = RootNamed(scene, "Loans");
    eng::GameObject* dialogue = RootNamed(scene, "Dialogue");

    // First row: money on the left; the night market and the pause button on the right.
    layout->Place(rectOf(hud, "Money"), at(TOP_LEFT, {EDGE, -EDGE}, {520, 110}), "money");
    layout->Place(rectOf(hud, "Night Market Button"), at(TOP_RIGHT, {-(EDGE + PAUSE + 60), -34}, {76, 76}),
                  "night market button");
    // Second row: the goal bar across the middle.
    layout->Place(
        rectOf(hud, "Progression"),
        at(TOP_MIDDLE, {0, -160}, {ProgressionHud::BAR_WIDTH + 24, ProgressionHud::BAR_HEIGHT + 20}),
        "goal bar");
    // Third row: the scratch mode on the left, the skill tree and the loans on the right.
    layout->Place(rectOf(hud, "Scratch Mode"), at(TOP_LEFT, {EDGE, -272}, {360, 76}), "scratch mode");
    layout->Place(rectOf(hud, "Skill Tree Button"), at(TOP_RIGHT, {-(EDGE + 300), -260}, {280, 100}),
                  "skill tree button");
    layout->Place(rectOf(loans, "Loans Button"), at(TOP_RIGHT, {-EDGE, -260}, {280, 100}), "loans button");
    // The shop along the bottom, the whole width.
    Placement sheet{{0, 0}, {1, 1}, {0, 0}, {12, 12}, {-24, -12}};
    sheet.shopSheet = true;
    layout->Place(rectOf(hud, "ShopPanel"), sheet, "shop");
    // The strip above the shop.
    Placement prestige{{0, 0}, {0, 0}, {0, 0}, {EDGE, 20}, {380, 100}};
    prestige.onShop = true;
    layout->Place(rectOf(hud, "Prestige Button"), prestige, "prestige button");
    Placement challenge{{0, 0}, {0, 0}, {0, 0}, {430, 12}, {380, 150}};
    challenge.onShop = true;
    layout->Place(rectOf(hud, "Active Challenge"), challenge, "active challenge");
    // A call's speech bubble across the bottom, over the shop.
    Placement bubble;
    bubble.anchorMin = {0.02f, 0};
    bubble.anchorMax = {0.98f, 0};
    bubble.anchorsOnly = true;
    layout->Place(rectOf(dialogue, "Dialogue Panel"), bubble, "call panel");
    layout->Place(rectOf(dialogue, "Outside Screen Pos"), bubble, "call panel's rest");

    // Every canvas of the table screen 1080 units wide on a tall window. The collection screens,
    // the skill tree and the ending keep their own whole-screen fit.
    for (const char* name : {"Table HUD", "Popups", "Cursor", "Loans", "Dialogue", "Menus",
                             "Trash Button Canvas", "Save Conflict"}) {
        eng::GameObject* root = RootNamed(scene, name);
        if (!root) {
            eng::Log::Error(std::string("Table layout: no canvas \"") + name + "\" in the game scene");
            continue;
        }
        // The settings' frame is 1100 wide: its canvas keeps a margin around it.
        const bool menus = std::string(name) == "Menus";
        layout->AddScaler(root->GetComponent<eng::CanvasScaler>(),
                          menus ? MENUS_PORTRAIT_WIDTH : TableScreenLayout::PORTRAIT_WIDTH);
    }
}

void BuildGame(eng::Scene& scene) {
    eng::GameObject::Create("PersistentInitializer")->AddComponent<PersistentInitializer>();
    eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
    eng::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    eng::GameObject::Create("AutoSaver")->AddComponent<AutoSaver>();
    eng::GameObject::Create("PerkManager")->AddComponent<PerkManager>();
    eng::GameObject::Create("CosmeticManager")->AddComponent<CosmeticManager>();
    BuildTable();
    ArrangeForTallWindows(scene);
    EndingBuilder::Build(scene, {});
    FinishScene(scene);
}

}  // namespace

void RegisterGameScenes(eng::SceneManager& scenes) {
    scenes.Register("Persistent", BuildPersistent);
    scenes.Register("Main Menu", BuildMainMenu);
    scenes.Register("Game", BuildGame);
}

const char* StartingSceneName() { return "Main Menu"; }

bool IsStartingSceneChoice(const std::string& name) { return name == "Main Menu" || name == "Game"; }

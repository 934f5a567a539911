#include "General/CameraZoomToFit.h"

#include <algorithm>
#include <cmath>

#include "General/GlobalEvents.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/TableScreenLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr float APPROACH = 0.1f;  // share of the remaining distance per frame, not per second
constexpr float SETTLED = 1e-4f;  // world units: a fiftieth of a pixel at the closest zoom
constexpr float SQUARE_SIZE = 2.75f;
constexpr float BACKGROUND_W = 6.4f, BACKGROUND_H = 3.6f;
constexpr float PORTRAIT_BACKGROUND_GROW = 1.6f;

eng::Vec2 ScreenSize() {
    eng::Engine* e = eng::Engine::Instance();
    return e ? e->Graphics().ScreenSize() : eng::Vec2{1920, 1080};
}
eng::Rect SafeArea() {
    eng::Engine* e = eng::Engine::Instance();
    const eng::Vec2 s = ScreenSize();
    return e ? e->Graphics().SafeArea() : eng::Rect{0, 0, s.x, s.y};
}
}  // namespace

float CameraZoomToFit::FittedOrthoSize(float safeAspect, float screenAspect, float tableWidth,
                                       float percent) {
    const float fitted = tableWidth / (safeAspect * percent * 2);
    const float c = std::clamp((screenAspect - 1) / 0.7777778f, 0.0f, 1.0f);
    return SQUARE_SIZE + c * (fitted - SQUARE_SIZE);
}

eng::Vec2 CameraZoomToFit::SafeAreaOffset(eng::Rect safe, eng::Vec2 screen, float size) {
    const float W = std::max(1.0f, screen.x), H = std::max(1.0f, screen.y);
    const float w = std::max(1.0f, safe.w), h = std::max(1.0f, safe.h);
    // The safe area's left inset is not used: the table centre sits w / 2 pixels from the left edge.
    // Screen y runs down; the fit needs the safe area's bottom edge.
    const float yFromBottom = H - (safe.y + h);
    return {-((w / 2) - W / 2) / W * (2 * size * (W / H)), -((yFromBottom + h / 2) - H / 2) / H * (2 * size)};
}

float CameraZoomToFit::PortraitBand(float topInset, float bottomInset) {
    // A band squeezed to nothing (a broken layout) still leaves a fifth of the screen to the table.
    return std::max(0.2f, 1 - topInset - bottomInset);
}

CameraZoomToFit::View CameraZoomToFit::PortraitView(eng::Rect region, float aspect, float topInset,
                                                    float bottomInset, float margin) {
    const float band = PortraitBand(topInset, bottomInset);
    const float a = std::max(0.05f, aspect);
    View view;
    view.size = std::max(region.w * margin / (2 * a), region.h * margin / (2 * band));
    // The band's middle, as a share of the screen's height from the bottom, shows the region's middle.
    const float middle = std::min(1.0f, bottomInset + band / 2);
    view.position = {region.x + region.w / 2, region.y + region.h / 2 - view.size * (2 * middle - 1)};
    return view;
}

float CameraZoomToFit::LandscapeOrthoSize(eng::Rect region, eng::Rect area, eng::Vec2 screen, float size) {
    if (!(area.w > 0 && area.h > 0 && screen.y > 0)) return size;
    // Pixels per unit are H / (2 * size): the region's width and height each fit their side of the area.
    return std::max({size, region.w * screen.y / (2 * area.w), region.h * screen.y / (2 * area.h)});
}

eng::Vec2 CameraZoomToFit::LandscapePosition(eng::Rect region, eng::Rect area, eng::Vec2 screen, float size) {
    if (!(screen.y > 0)) return {};
    const float unitsPerPixel = 2 * size / screen.y;
    // Screen y runs down, world y up.
    return {region.x + region.w / 2 - (area.x + area.w / 2 - screen.x / 2) * unitsPerPixel,
            region.y + region.h / 2 + (area.y + area.h / 2 - screen.y / 2) * unitsPerPixel};
}

void CameraZoomToFit::Insets(float& top, float& bottom) const {
    top = bottom = 0;
    if (!portrait_ || !TableScreenLayout::Current()) return;
    const eng::Vec2 screen = ScreenSize();
    top = TableScreenLayout::TopInset(screen);
    bottom = TableScreenLayout::BottomInset(screen);
}

float CameraZoomToFit::SpawnTop() const {
    if (!portrait_) return cameraOffset.y + baseOrthoSize;
    float top, bottom;
    Insets(top, bottom);
    return cameraOffset.y + baseOrthoSize * (1 - 2 * top);
}

void CameraZoomToFit::Start() {
    if (!mainCamera.Get()) mainCamera = GetComponent<eng::Camera>();
    if (eng::RectTransform* root = uiRoot.Get()) baseAnchoredPosition = root->anchoredPosition;
    if (!subscribed) {
        subscribed = true;
        if (Player* player = Player::Current()) {
            subscriptions += player->OnTicketOpened.Subscribe([this](Ticket* t) { OnTicketOpened(t); });
            subscriptions += player->OnTicketClosed.Subscribe([this](Ticket* t) { OnTicketClosed(t); });
        }
        if (GlobalEvents* events = GlobalEvents::Current())
            subscriptions += events->OnTicketCashedOut.Subscribe(
                [this](Ticket* t, double amount, bool user) { OnTicketCashedOut(t, amount, user); });
    }
    UpdateBaseZoom();
}

void CameraZoomToFit::UpdateBaseZoom() {
    eng::Camera* cam = mainCamera.Get();
    if (!cam) return;
    const eng::Vec2 screen = ScreenSize();
    const eng::Rect safe = SafeArea();
    const float W = std::max(1.0f, screen.x), H = std::max(1.0f, screen.y);
    const float w = std::max(1.0f, safe.w), h = std::max(1.0f, safe.h);
    defaultOrthosize = tableWorldWidth / ((w / h) * percentOfSafeArea * 2);
    aspectRatio = W / H;
    portrait_ = TableScreenLayout::IsPortrait(screen);
    float size = FittedOrthoSize(w / h, aspectRatio, tableWorldWidth, percentOfSafeArea);
    // Centred on the safe area with the size the camera is about to get (the size before the fit
    // would put the table off centre on the first frame).
    eng::Vec2 offset = SafeAreaOffset(safe, screen, size);
    if (portrait_) {
        // A tall window: the table and its rim across the width, between the top rows and the shop.
        float top, bottom;
        Insets(top, bottom);
        const View view = PortraitView(portraitRegion, aspectRatio, top, bottom, portraitMargin);
        size = view.size;
        offset = view.position;
    } else if (TableScreenLayout* layout = TableScreenLayout::Current()) {
        // A wide window: the table and its gadgets between the shop and the buttons on the edges,
        // within the safe area, never closer than the fit above. Beside the right column of buttons
        // or under it, wherever the table comes out larger (under it on a near-square window).
        const float hudScale = layout->HudScale(screen);
        auto inSafeArea = [&](eng::Rect area) {
            const float x0 = std::max(area.x, safe.x), y0 = std::max(area.y, safe.y);
            const float x1 = std::min(area.x + area.w, safe.x + w), y1 = std::min(area.y + area.h, safe.y + h);
            return x1 > x0 && y1 > y0 ? eng::Rect{x0, y0, x1 - x0, y1 - y0} : area;
        };
        eng::Rect area = inSafeArea(TableScreenLayout::LandscapeTableArea(screen, hudScale));
        const eng::Rect below = inSafeArea(TableScreenLayout::LandscapeTableAreaBelowButtons(screen, hudScale));
        const float fitted = size;
        size = LandscapeOrthoSize(landscapeRegion, area, screen, fitted);
        if (const float belowSize = LandscapeOrthoSize(landscapeRegion, below, screen, fitted); belowSize < size) {
            // Held back by the width, the table need not fill the height under the buttons: it sits
            // as near the middle between the top and bottom rows as keeps its right rim under them.
            size = belowSize;
            const float tall = std::min(below.h, landscapeRegion.h * H / (2 * size));
            const float middle =
                std::min(std::max(area.y + area.h / 2, below.y + tall / 2), below.y + below.h - tall / 2);
            area = {below.x, middle - tall / 2, below.w, tall};
        }
        offset = LandscapePosition(landscapeRegion, area, screen, size);
    }
    cameraOffset.x = offset.x;
    cameraOffset.y = offset.y;
    cameraOffset.z = cam->transform().localPosition.z;
    cam->transform().SetPosition(cameraOffset);
    targetPosition = cameraOffset;
    cam->orthographicSize = size;
    baseOrthoSize = targetOrthoSize = size;
    FitBackground();
    ApplyToScratcher();
}

void CameraZoomToFit::FitBackground() {
    eng::GameObject* bg = backgrounds.Get();
    eng::Camera* cam = mainCamera.Get();
    if (!bg || !cam) return;
    const float aspect = aspectRatio > 0 ? aspectRatio : cam->Aspect();
    // The view is off the origin on any window (the table sits between the shop, the buttons and, on
    // a tall window, the top rows) and zooms about another spot: the room follows the view; a tall
    // one reaches past it.
    const float grow = portrait_ ? PORTRAIT_BACKGROUND_GROW : 1.0f;
    bg->transform().SetPosition(eng::Vec3{cameraOffset.x, cameraOffset.y, 0});
    bg->transform().localScale = {grow * targetOrthoSize * 2 * aspect / BACKGROUND_W,
                                  grow * targetOrthoSize * 2 / BACKGROUND_H};
}

void CameraZoomToFit::Update() {
    eng::Camera* cam = mainCamera.Get();
    if (!cam) return;
    const eng::Vec2 screen = ScreenSize();
    if (screen.y > 0 && screen.x / screen.y != aspectRatio) UpdateBaseZoom();

    const float goalSize = useOverride ? overrideOrthoSize : targetOrthoSize;
    const eng::Vec3 goalPos = useOverride ? overridePosition : targetPosition;
    // Each step closes a share of the distance; the last fiftieth of a pixel is closed at once,
    // so the view comes to rest instead of creeping forever (a still view is drawn from caches).
    auto approach = [](float from, float to) {
        const float next = from + (to - from) * APPROACH;
        return std::fabs(to - next) < SETTLED ? to : next;
    };
    cam->orthographicSize = approach(cam->orthographicSize, goalSize);
    eng::Vec3 p = cam->transform().position();
    p.x = approach(p.x, goalPos.x);
    p.y = approach(p.y, goalPos.y);
    p.z = approach(p.z, goalPos.z);
    cam->transform().SetPosition(p);
    ApplyToScratcher();

    const float size = std::max(1e-4f, cam->orthographicSize);
    const float k = baseOrthoSize / size;
    if (eng::RectTransform* root = uiRoot.Get()) {
        root->transform().localScale = {k, k};
        eng::Canvas* canvas = root->gameObject()->GetComponentInParent<eng::Canvas>();
        const eng::Vec2 canvasSize = canvas ? canvas->CanvasSize() : eng::Vec2{1920, 1080};
        const float aspect = aspectRatio > 0 ? aspectRatio : 16.0f / 9.0f;
        root->anchoredPosition =
            baseAnchoredPosition - eng::Vec2{(p.x - cameraOffset.x) / (2 * size * aspect) * canvasSize.x,
                                             (p.y - cameraOffset.y) / (2 * size) * canvasSize.y};
    }
    for (auto& weak : uiKeepScreenSizeDuringZoom)
        if (eng::RectTransform* r = weak.Get()) r->transform().localScale = {0.8f / k, 0.8f / k};
}

void CameraZoomToFit::ApplyToScratcher() {
    eng::Camera* cam = mainCamera.Get();
    PlayerScratching* scratching = PlayerScratching::Current();
    if (!cam || !scratching) return;
    scratching->cameraOrthographicSize = cam->orthographicSize;
    const eng::Vec3 p = cam->transform().position();
    scratching->cameraPosition = {p.x, p.y};
}

void CameraZoomToFit::OnTicketOpened(Ticket* ticket) {
    targetPosition = {0, 0, cameraOffset.z};
    targetOrthoSize = baseOrthoSize * 0.5f;
    float top, bottom;
    Insets(top, bottom);
    if (portrait_ && top + bottom > 0) {
        // A tall window: the card fills the space between the top rows and the shop (the strip above
        // the shop is the card's too), the card's centre in the middle of it.
        const float shop = TableScreenLayout::ShopShare(ScreenSize());
        const float band = PortraitBand(top, shop);
        const float middle = shop + band / 2;
        targetPosition.y = -targetOrthoSize * (2 * middle - 1);
        if (ticket) ticket->ScaleToFitCamera(targetOrthoSize * band, aspectRatio / band);
    } else if (ticket) {
        // A wide window: the shop along the left stays over the view; the first card's info panel
        // keeps clear of it.
        const eng::Vec2 screen = ScreenSize();
        float shop = 0;
        if (TableScreenLayout* layout = TableScreenLayout::Current(); layout && screen.x > 0)
            shop = TableScreenLayout::LandscapeTableArea(screen, layout->HudScale(screen)).x / screen.x;
        eng::Camera* cam = mainCamera.Get();
        ticket->ScaleToFitCamera(baseOrthoSize * 0.5f, cam ? cam->Aspect() : 16.0f / 9.0f, shop);
    }
    if (ticket && !ticket->IsFinalChance()) TrashCan::ShowTrashButton(true);
}

void CameraZoomToFit::OnTicketClosed(Ticket*) {
    ResetZoom();
}

void CameraZoomToFit::OnTicketCashedOut(Ticket*, double, bool isUserAction) {
    if (isUserAction) ResetZoom();
}

void CameraZoomToFit::ResetZoom() {
    targetOrthoSize = baseOrthoSize;
    targetPosition = cameraOffset;
    TrashCan::ShowTrashButton(false);
}

void CameraZoomToFit::SetOverride(float orthoSize, eng::Vec3 position) {
    useOverride = true;
    overrideOrthoSize = orthoSize;
    overridePosition = position;
}

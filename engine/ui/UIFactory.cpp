/*
 * Builds ready-made UI objects in code: each function creates a game object under a parent, adds
 * its components, sets their starting values and returns the main one. The larger controls are put
 * together from the smaller builders, CreateRect at the bottom and CreateImage and CreateLabel
 * above it. References between the pieces, such as a slider's fill and handle, are wired here
 * after the pieces exist.
 */
#include "engine/ui/UIFactory.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace eng {

namespace {
constexpr const char* UI_FOLDER = "UI";
}

Canvas* UIFactory::CreateCanvas(const std::string& name, Vec2 reference, float match, int order) {
    GameObject* g = GameObject::Create(name);
    auto* scaler = g->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    auto* c = g->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
}

// The anchors stay at their default, the parent's centre, so pos is the offset from there.
RectTransform* UIFactory::CreateRect(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

RectTransform* UIFactory::CreateStretched(GameObject* parent, const std::string& name, float inset) {
    RectTransform* rt = CreateRect(parent, name);
    rt->Stretch(inset);
    return rt;
}

Image* UIFactory::CreateImage(GameObject* parent, const std::string& name, const std::string& sprite,
                              Vec2 pos, Vec2 size) {
    auto* img = CreateRect(parent, name, pos, size)->gameObject()->AddComponent<Image>();
    // The order matters: the sprite's border is read only once SetSprite has succeeded. A sprite
    // with a border is drawn sliced, so its corners keep their size when the image is stretched.
    if (!sprite.empty() && img->SetSprite(UI_FOLDER, sprite) && !img->sprite->border.IsZero())
        img->type = Image::Type::Sliced;
    return img;
}

Label* UIFactory::CreateLabel(GameObject* parent, const std::string& name, const std::string& text,
                              float fontSize, Vec2 pos, Vec2 size) {
    auto* l = CreateRect(parent, name, pos, size)->gameObject()->AddComponent<Label>();
    l->text = text;
    l->fontSize = fontSize;
    return l;
}

Button* UIFactory::CreateButton(GameObject* parent, const std::string& name, const std::string& text,
                                const std::string& sprite, Vec2 pos, Vec2 size) {
    Image* face = CreateImage(parent, name, sprite, pos, size);
    auto* b = face->gameObject()->AddComponent<Button>();
    b->targetGraphic = face;
    // The kit draws every state of its buttons; use them when they are there.
    if (!sprite.empty()) {
        // For a sprite "Play" these look up "Play_Hover", "Play_Pressed" and "Play_Disabled". One
        // hit is enough to choose swapping, since ApplySprite shows the normal face for a state
        // without a sprite.
        b->highlightedSprite = SpriteAssets::Find(UI_FOLDER, sprite + "_Hover");
        b->pressedSprite = SpriteAssets::Find(UI_FOLDER, sprite + "_Pressed");
        b->disabledSprite = SpriteAssets::Find(UI_FOLDER, sprite + "_Disabled");
        if (b->highlightedSprite || b->pressedSprite || b->disabledSprite)
            b->transition = Selectable::Transition::SpriteSwap;
    }
    Label* l = CreateLabel(face->gameObject(), "Label", text, size.y * 0.4f);
    l->rectTransform()->Stretch(12);
    l->color = Color::FromRGBA8(0xFF, 0xF4, 0xDC);
    l->bold = true;
    l->autoSize = true;
    // The limits follow the button's height: at 100 the text starts at 40 and may be fitted
    // between 12 and 45.
    l->maxSize = size.y * 0.45f;
    l->minSize = 12;
    return b;
}

Image* UIFactory::CreateBackdrop(GameObject* parent, const std::string& name, float alpha) {
    auto* img = CreateStretched(parent, name)->gameObject()->AddComponent<Image>();
    img->color = Color(0, 0, 0, alpha);
    // Takes the pointer over the whole parent, not just where something is drawn on top.
    img->raycastTarget = true;
    return img;
}

Slider* UIFactory::CreateSlider(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Image* track = CreateImage(parent, name, "BarBackground", pos, size);
    auto* s = track->gameObject()->AddComponent<Slider>();
    // The slider's anchors are shares of the fill's parent, so this inset area keeps a full bar 6
    // units inside the track.
    RectTransform* area = CreateStretched(track->gameObject(), "Fill Area", 6);
    Image* fill = CreateImage(area->gameObject(), "Fill", "BarFill");
    // Stretching leaves no size beyond the anchors, so the fill is as long as its anchor span: a
    // quarter of the area at 0.25.
    fill->rectTransform()->Stretch();
    // Presses are left to the track, whose object carries the Slider; the same goes for the
    // handle.
    fill->raycastTarget = false;
    RectTransform* handleArea = CreateStretched(track->gameObject(), "Handle Area");
    Image* handle =
        CreateImage(handleArea->gameObject(), "Handle", "SliderHandle", {}, {size.y * 1.4f, size.y * 1.5f});
    handle->raycastTarget = false;
    s->fillRect = fill->rectTransform();
    s->handleRect = handle->rectTransform();
    s->targetGraphic = handle;
    // Must come after the rectangles are assigned. The value may already equal minValue, but Set
    // still redraws, which puts the fill and handle at the start.
    s->SetValueWithoutNotify(s->minValue);
    return s;
}

Toggle* UIFactory::CreateToggle(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Image* box = CreateImage(parent, name, "Toggle_Off", pos, size);
    auto* t = box->gameObject()->AddComponent<Toggle>();
    Image* check = CreateImage(box->gameObject(), "Checkmark", "Checkmark", {}, size * 0.75f);
    check->raycastTarget = false;
    t->graphic = check;
    t->targetGraphic = box;
    t->SetIsOnWithoutNotify(false);
    // Needed besides the call above: a new toggle is already off, so Set returns before it reaches
    // ShowGraphic and the check mark would stay visible.
    check->SetEnabled(false);
    return t;
}

ScrollRect* UIFactory::CreateScrollView(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Image* view = CreateImage(parent, name, "", pos, size);
    view->color = Color::Clear();  // catches the drag everywhere in the view
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = CreateRect(view->gameObject(), "Content", {}, {0, 0});
    // Pinned to the view's top edge across its full width; with the zero size given above, the
    // content is exactly as wide as the view.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    // With the pivot on the top edge, a change of height moves the bottom and leaves the first row
    // in place.
    content->pivot = {0.5f, 1};
    auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->childAlignment = TextAnchor::UpperCenter;
    content->gameObject()->AddComponent<ContentSizeFitter>();
    scroll->content = content;
    scroll->viewport = view->rectTransform();
    return scroll;
}

}  // namespace eng

#pragma once
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Button;
class Canvas;
class GameObject;
class Image;
class Label;
class RectTransform;
class ScrollRect;
class Slider;
class Toggle;

// Builders for the usual UI pieces, so scene code reads as a layout rather than as plumbing.
// Every piece is made under `parent` with a RectTransform anchored at the parent's centre unless
// said otherwise; sprites come from the "UI" folder.
class UIFactory {
public:
    // An overlay canvas with a scaler (reference resolution, match width 0 .. height 1).
    static Canvas* CreateCanvas(const std::string& name, Vec2 referenceResolution = {1920, 1080},
                                float matchWidthOrHeight = 0.5f, int sortingOrder = 0);
    static RectTransform* CreateRect(GameObject* parent, const std::string& name, Vec2 anchoredPosition = {},
                                     Vec2 size = {100, 100});
    // A rectangle filling its parent, inset on every side.
    static RectTransform* CreateStretched(GameObject* parent, const std::string& name, float inset = 0);
    // Sliced when the sprite has borders; a plain rectangle when `sprite` is empty.
    static Image* CreateImage(GameObject* parent, const std::string& name, const std::string& sprite,
                              Vec2 anchoredPosition = {}, Vec2 size = {100, 100});
    static Label* CreateLabel(GameObject* parent, const std::string& name, const std::string& text,
                              float fontSize = 36, Vec2 anchoredPosition = {}, Vec2 size = {300, 60});
    // A button with a sliced face and a centred label child ("Label").
    static Button* CreateButton(GameObject* parent, const std::string& name, const std::string& text,
                                const std::string& sprite = "Button_Green", Vec2 anchoredPosition = {},
                                Vec2 size = {320, 110});
    // A full-size backdrop that catches the pointer (black at `alpha`); put it first under a panel
    // root so it draws behind the panel.
    static Image* CreateBackdrop(GameObject* parent, const std::string& name = "Backdrop",
                                 float alpha = 0.6f);
    // A horizontal slider with a track, a fill and a handle.
    static Slider* CreateSlider(GameObject* parent, const std::string& name, Vec2 anchoredPosition = {},
                                Vec2 size = {400, 40});
    static Toggle* CreateToggle(GameObject* parent, const std::string& name, Vec2 anchoredPosition = {},
                                Vec2 size = {64, 64});
    // A vertical scroll view: viewport (masked) and a top-anchored content that grows with its
    // children (a vertical layout group and a size fitter on it). Add rows under ScrollRect::content.
    static ScrollRect* CreateScrollView(GameObject* parent, const std::string& name,
                                        Vec2 anchoredPosition = {}, Vec2 size = {600, 800});
};

}  // namespace eng

#pragma once
#include "engine/core/Math.h"

namespace eng {

// The drawing surface a back end offers. Screen coordinates are pixels, origin top left, y down.
class IGraphics {
public:
    virtual ~IGraphics() = default;
    virtual Vec2 ScreenSize() const = 0;
    // The part of the screen not covered by notches and rounded corners.
    virtual Rect SafeArea() const {
        Vec2 s = ScreenSize();
        return {0, 0, s.x, s.y};
    }
    virtual void BeginFrame(Color clear) = 0;
    virtual void FillRect(const Rect& screenRect, Color color) = 0;
    virtual void EndFrame() = 0;
    virtual bool IsHeadless() const = 0;
};

// Headless graphics: keeps a screen size and counts what would have been drawn.
class NullGraphics : public IGraphics {
public:
    explicit NullGraphics(Vec2 size = {1920, 1080}) : size_(size) {}
    Vec2 ScreenSize() const override { return size_; }
    void SetScreenSize(Vec2 s) { size_ = s; }
    void BeginFrame(Color) override { rectsThisFrame = 0; }
    void FillRect(const Rect&, Color) override { ++rectsThisFrame; }
    void EndFrame() override { ++framesDrawn; }
    bool IsHeadless() const override { return true; }
    int rectsThisFrame = 0;
    int framesDrawn = 0;

private:
    Vec2 size_;
};

}  // namespace eng

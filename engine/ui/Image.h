#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

// A sprite on a canvas: stretched over its rectangle (Simple), as a nine-slice that keeps its
// borders (Sliced), or partly shown by `fillAmount` (Filled: horizontal, vertical or radial). With
// no sprite it is a plain coloured rectangle (backdrops).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left / Right. Vertical: Bottom / Top. Radial: where the sweep starts.
    enum class FillOrigin { Left, Right, Bottom, Top };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Canvas units per authored sprite pixel for the slice borders.
    float pixelsPerUnitMultiplier = 1;

    // Looks the sprite up by folder and name (logs when missing and keeps the old one).
    bool SetSprite(const std::string& folder, const std::string& name);
    Vec2 PreferredSize() const override;
    void Draw(UIDrawContext& context) override;

    // The shape drawn (Simple and Filled), as triangles in 0..1 of the rectangle (x right, y up);
    // the same point in 0..1 of the sprite is its uv. Exposed for tests.
    void BuildShape(Vec2 rectSize, std::vector<Vec2>& trianglePoints) const;
    // Area of that shape in 0..1 units (1 = the whole rectangle).
    static float ShapeArea(const std::vector<Vec2>& trianglePoints);

private:
    // Everything the vertices were built from; an unchanged image hands its kept vertices over
    // again. Floats only compare equal to themselves, so a NaN anywhere simply builds every time.
    struct Built {
        float matrix[6]{};  // rectangle to canvas
        float rect[4]{};    // the drawn rectangle (after preserveAspect)
        Color color;
        float scale = 0, screenHeight = 0, pixelsPerUnit = 0;
        Vec2 screenSize{}, viewCenter{};
        bool world = false;
        const Sprite* sprite = nullptr;
        float uv[4]{};
        int spriteW = 0, spriteH = 0;
        float spritePixelsPerUnit = 0;
        SpriteBorder border;
        Type type = Type::Simple;
        FillMethod fillMethod = FillMethod::Horizontal;
        FillOrigin fillOrigin = FillOrigin::Left;
        float fillAmount = 0, pixelsPerUnitMultiplier = 0;
        bool fillClockwise = false;
        bool operator==(const Built& o) const;
    };
    void BuildVertices(const Built& from);
    mutable std::vector<float> angles_;
    std::vector<Vec2> shape_;
    std::vector<Vertex> vertices_;
    Built built_;
    bool builtValid_ = false;
};

}  // namespace eng

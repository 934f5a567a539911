#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

// The software cursor: the current coin (by its size upgrade) while the pointer is over an open
// ticket's scratch area, the Day Job and Loan tickets' own tools, a marker of the automatic scratch
// point in click-and-hold mode, and the ending's icons. Elsewhere only the platform's pointer shows:
// the system pointer is hidden exactly while the software one is drawn.
class CursorManager : public eng::SceneSingleton<CursorManager> {
public:
    static constexpr const char* CURSOR_FOLDER = "Cursors";
    static constexpr const char* CURSOR_PREFIX = "Cursor_";

    eng::Weak<eng::Image> cursorImage;
    eng::Weak<eng::Image> secondaryCursorImage;
    std::shared_ptr<eng::Sprite> defaultSprite;
    std::shared_ptr<eng::Sprite> defaultSpritePressed;
    std::map<std::string, std::shared_ptr<eng::Sprite>> spriteDict;
    std::shared_ptr<eng::Sprite> currentSprite;
    std::shared_ptr<eng::Sprite> pressedSprite;
    std::shared_ptr<eng::Sprite> unpressedSprite;
    bool UseOverrideCursorIcons = false;
    std::shared_ptr<eng::Sprite> OverrideCursorIcon;
    std::shared_ptr<eng::Sprite> OverrideCursorIconPressed;

    bool IsHoveringScratchArea() const { return hoveringScratchArea; }
    void SetHoveringScratchArea(bool value);
    void UpdateCursorImage();
    // The key of the coin cursor for a coin id and its size upgrades bought.
    static std::string CoinKey(const std::string& coinId, int sizeLevel);
    static void AppendCoinKey(std::string& out, const std::string& coinId, int sizeLevel);
    // The software cursor is drawn (so the system pointer is hidden).
    bool SoftwareCursorShown() const { return softwareShown; }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void PlaceImage(eng::Image* image, bool useDefaults, eng::Vec2 screenPos);
    bool IsDefault(const std::shared_ptr<eng::Sprite>& s) const {
        return s == defaultSprite || s == defaultSpritePressed;
    }
    void SetSoftwareShown(bool shown);

    std::string keyBuffer;
    bool hoveringScratchArea = false;
    bool softwareShown = false;
    bool systemStateKnown = false;
};

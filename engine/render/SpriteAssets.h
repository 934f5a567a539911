#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/NaturalOrder.h"
#include "engine/render/Sprite.h"

namespace eng {

// Sprites loaded by folder and name from Platform::AssetsPath() + "/sprites/<folder>": SVG
// (preferred) and PNG files, the name being the file name without its extension. A folder is read
// whole on its first use and kept; nothing is ever read by a path built from save or table data:
// callers look names up in the loaded folder.
//
// Files are rasterized when a sprite is first drawn (Texture::Lazy), not when the folder loads, and
// ReleaseUnused gives back the pixels of sprites nobody drew for a while (they come back when drawn).
//
// SVGs are rendered at a scale x their authored size (100 px per world unit), with pixelsPerUnit
// raised to match, so a sprite's world size does not depend on the scale: by default the size
// they are drawn at on screen (MatchDrawnSizes), else the render scale or their folder's. A new
// scale re-renders loaded SVGs in place: Sprite objects already handed out stay valid.
// Headless, textures keep the sizes the files declare (SVG width/height/viewBox, PNG header).
class SpriteAssets {
public:
    // Names in natural order ("coin2" before "coin10") mapped to their sprites.
    using Folder = std::map<std::string, std::shared_ptr<Sprite>, NaturalOrder>;

    // The folder's sprites (loaded on first use). A missing folder logs once and gives an empty one.
    // The reference stays valid until Clear() or a new engine; keep the shared_ptrs, not the map.
    static const Folder& Load(const std::string& folder);
    // One sprite; null and a log line ("Sprite not found: folder/name", once per name) when missing.
    static std::shared_ptr<Sprite> Get(const std::string& folder, const std::string& name);
    // Null without a log line.
    static std::shared_ptr<Sprite> Find(const std::string& folder, const std::string& name);
    // Names of the folder in natural order.
    static std::vector<std::string> Names(const std::string& folder);

    // Resolution of SVG rendering (1 = authored size). Clamped to 0.25..4.
    static void SetRenderScale(float scale);
    static float RenderScale();
    // The scale a view needs: screen pixels per world unit of the camera / 100, in quarter steps.
    static float ScaleForView(float screenHeight, float orthographicSize);
    // A folder rendered at its own scale (cards seen close up); call before or after loading.
    static void SetFolderScale(const std::string& folder, float scale);

    // SVG sprites follow the size they are drawn at (draw code notes it on the Sprite): one drawn
    // larger than its pixels is rasterized again at that size (in quarter steps, up to 4x) when next
    // drawn (a few a frame), one drawn at most three quarters of its pixels for ten seconds is made
    // smaller, and a sprite first drawn is made at its drawn size at once (but in the first frames
    // after launch, at its folder's scale: the fastest first frame). The render pipeline calls this every
    // frame (it looks every 15 frames); how many sprites changed size. Half a second after another
    // scene becomes active, the pixels of sprites it has not drawn are given back.
    static size_t MatchDrawnSizes();
    // On by default; off keeps every sprite at its folder's scale (tests of fixed sizes).
    static void FollowDrawnSizes(bool follow);

    // Small sprites of a folder share atlas pages (SpriteAtlas), so that draws of them one after
    // another go as one. On by default; off (before loading) gives every sprite a texture of its own.
    // A sprite's place is taken when its pixels are first asked for (drawn), also when they are then
    // decoded on a worker: the pages of a scene follow its draw order, not the workers' timing.
    static void UseAtlases(bool use);

    // Gives back the pixels of sprites not drawn in the last `unusedFrames` frames; how many.
    static size_t ReleaseUnused(uint64_t unusedFrames);

    // The shared pages small sprites are packed into (a page per folder or a few): how many, and
    // the bytes of their pixels. With `each`, a line per folder ("UI: 2 pages, 37 sprites, 61 % used").
    struct AtlasFigures {
        size_t pages = 0, sprites = 0, bytes = 0;
        std::vector<std::string> folders;
    };
    static AtlasFigures Atlases(bool each = false);
    // Where each loaded sprite's pixels are, a line a sprite in folder and name order:
    // "UI/coin: page 0 at 12,40 30x30" in its folder's pages, "UI/panel: own" in a texture of its
    // own, "UI/star: not made".
    static std::vector<std::string> AtlasPlaces();

    // Forgets every loaded folder (tests; a changed assets path).
    static void Clear();
};

}  // namespace eng

#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/render/Graphics.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Surface;

namespace eng {

// IGraphics on SDL_Renderer: RGBA textures (static or streaming with locked partial updates),
// SDL_RenderGeometry for triangles, SDL_image for PNG/SVG decoding and PNG writing, SDL2_ttf text.
//
// A frame is recorded first and handed to SDL at EndFrame. When it equals the frame on screen
// (same commands, vertices and clear colour, no texture changed since, same output size, nothing
// asked for a redraw) it is neither drawn nor presented: an idle table costs no pixels. Anything
// drawn before the last opaque full-screen cover is skipped, and opaque draws go without blending.
// With the software renderer a frame that differs from the one on screen in a small area (a hint
// bobbing, a counter ticking) is drawn again only there: every command, clipped to the box around
// what changed, onto the picture that is still on the surface.
class SdlGraphics : public IGraphics {
public:
    // `target`: the surface an off-screen software renderer draws into (null for a window).
    SdlGraphics(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlGraphics() override;

    Vec2 ScreenSize() const override;
    bool IsHeadless() const override { return false; }
    void BeginFrame(Color clear) override;
    void EndFrame() override;

    TextureId CreateTexture(int width, int height, const uint8_t* rgba, TextureAccess access) override;
    bool UpdateTexture(TextureId id, const IntRect& dirty, const uint8_t* rgba, int pitchBytes) override;
    void DestroyTexture(TextureId id) override;
    IntRect TextureSize(TextureId id) const override;
    void SetTextureBlendMode(TextureId id, BlendMode mode) override;
    TextureId LoadImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width,
                        int height) override;
    bool DecodeImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width, int height,
                     std::vector<uint8_t>& rgba, int& outWidth, int& outHeight) override;

    bool KeepsTriangleListsApart() const override { return software_; }
    void FillRect(const Rect& screenRect, Color color) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void DrawTexture(TextureId texture, const IntRect& source, const Rect& destination, Color tint) override;
    void SetClipRect(const IntRect& r) override;
    void ClearClipRect() override;

    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    bool SavePng(const std::string& path, const uint8_t* rgba, int width, int height) override;

    IFontRasterizer& Fonts() override { return fonts_; }

    // Present the frame at EndFrame (off for tests that read the back buffer after a frame).
    void SetPresent(bool on) { present_ = on; }
    // Draw the next frame even if it equals the last one (the window was exposed, resized, restored).
    void Invalidate() { invalid_ = true; }
    // Off: every frame is drawn, changed or not (benchmarks of the drawing itself).
    void SetSkipUnchanged(bool on) { skipUnchanged_ = on; }
    // Off: a changed frame is always drawn whole (benchmarks, pixel comparisons).
    void SetPartialRedraw(bool on) { partialOn_ = on; }
    // Frames handed to SDL, and frames left out because nothing had changed.
    uint64_t FramesDrawn() const { return framesDrawn_; }
    // Of the frames drawn, those drawn only where they had changed, and the box of the last one.
    uint64_t FramesDrawnInPart() const { return framesPartial_; }
    IntRect LastRedrawBox() const { return damage_; }
    uint64_t FramesSkipped() const { return framesSkipped_; }
    // Whether the last EndFrame presented a picture (a skipped frame did not wait for the display).
    bool LastFramePresented() const { return lastPresented_; }
    bool LastFrameChanged() const override { return lastChanged_; }
    bool NeedsRedraw() const override { return invalid_; }
    bool IsSoftware() const { return software_; }
    // Of the frame being recorded (or the last one): the drawing commands handed in (fills, blits and
    // triangle lists, as SDL gets them before hidden ones are left out), and how often one of them used
    // another texture than the one before (untextured counts as a texture of its own): each switch
    // ends a batch a GPU renderer could have drawn in one go.
    int FrameDrawCommands() const { return frameCommands_; }
    int FrameTextureSwitches() const { return frameSwitches_; }
    // Bytes of pixels held by live textures (4 a texel), the triangle cache included.
    size_t TextureBytes() const { return textureBytes_ + cacheBytes_; }
    // The software renderer fills triangles (turned sprites, sliced panels, the vignette) pixel by
    // pixel, far slower than it blits. Triangles drawn the same way (relative to a whole pixel) in
    // two frames in a row are kept as an image of their own and blitted from then on. Off: every
    // triangle is filled every frame (benchmarks of the cold path).
    void SetTriangleCache(bool on);
    size_t TriangleCacheBytes() const { return cacheBytes_; }
    size_t TriangleCacheEntries() const { return cache_.size(); }
    // The largest the cache may grow; the least recently drawn images go first.
    void SetTriangleCacheBudget(size_t bytes) { cacheBudget_ = bytes; }

private:
    struct Tex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool streaming = false;
        bool opaque = false;     // every texel has alpha 255 (known from the pixels it was made from)
        uint32_t flatColor = 0;  // the texel of an opaque 1x1 texture (RGBA, r in the low byte)
        BlendMode blend = BlendMode::Blend;
        uint64_t version = 0;  // bumped by every change of the pixels or the blend mode
        // Where the texture is see-through, for telling which screen cells a turned quad of it hides:
        // a summed-area table over blocks of CLEAR_BLOCK x CLEAR_BLOCK texels of how many blocks
        // hold a texel below full alpha. Empty when unknown (streaming, changed, too large).
        std::vector<uint32_t> clear;
        int clearW = 0, clearH = 0;  // blocks across and down
    };
    // A rectangle of a kept image (screen pixels) that is wholly opaque or not.
    struct ImageRun {
        int x = 0, y = 0, w = 0, h = 0;
        bool opaque = false;
    };
    // Triangles filled once into an image of their bounding box (whole pixels, on screen).
    struct CachedTriangles {
        SDL_Texture* image = nullptr;
        int x = 0, y = 0, w = 0, h = 0;              // the image on screen
        int boxX = 0, boxY = 0, boxW = 0, boxH = 0;  // the triangles' box (the image may hold part of it)
        TextureId texture = 0;
        uint64_t textureVersion = 0;
        std::vector<SDL_Vertex> vertices;   // one per index, relative to (x, y)
        std::vector<uint16_t> opaqueCells;  // x, y of the screen cells it fills opaquely
        std::vector<ImageRun> runs;         // the image in opaque and see-through rectangles
        uint64_t lastUsed = 0;
        size_t bytes = 0;
        bool copy = false;             // a stretched blit (kept untinted), not triangles
        std::vector<uint32_t> pixels;  // the image in our hands (screen layout), when blitted by us
        // Per row of pixels, the first and one past the last texel that is not fully clear (a turned
        // card's box is clear in its corners: nothing there is read).
        std::vector<uint16_t> spans;
    };
    enum class Kind : uint8_t { Fill, Copy, Geometry, Clip, NoClip };
    // One recorded drawing call. Plain values only: frames compare member by member.
    struct Command {
        Kind kind = Kind::Fill;
        bool opaque = false;  // covers what is under it completely
        uint8_t flip = 0;
        TextureId texture = 0;
        uint32_t color = 0;                  // RGBA, r in the low byte
        float x = 0, y = 0, w = 0, h = 0;    // fill or destination rectangle
        int sx = 0, sy = 0, sw = 0, sh = 0;  // source rectangle (copy) or clip rectangle
        float angle = 0;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool operator==(const Command&) const = default;
    };
    struct FrameRecord {
        uint32_t clear = 0;
        int width = 0, height = 0;
        uint64_t textureVersion = 0;
        std::vector<Command> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        void Clear();
    };
    SDL_Texture* Find(TextureId id) const;
    // The image decoded into a surface of `pixelFormat` (null and a log line on failure).
    SDL_Surface* Decode(const std::vector<uint8_t>& bytes, ImageFormat format, int width, int height,
                        uint32_t pixelFormat);
    // `pixels` already in textureFormat_.
    TextureId CreateNativeTexture(int width, int height, const uint8_t* pixels, TextureAccess access);
    std::vector<uint8_t>& Scratch(size_t bytes);
    void Record(const Command& c);
    // Splits a software-rendered triangle list into blits of upright quads and runs of triangles.
    void RecordSoftwareGeometry(TextureId texture, int firstVertex, int count, const int* indices,
                                int indexCount);
    void RecordGeometryRun(TextureId texture, int firstVertex, int count, const int* indices, int indexCount);
    bool CoversScreen(const Command& c) const;
    // Hands the recorded commands from `from` on to SDL (the first call of a frame clears first).
    void Execute(size_t end);
    void Run(const Command& c);
    void RunGeometry(const Command& c, SDL_Texture* texture);
    // Whether the triangles of `c` were blitted from the cache (made now if they were seen before).
    bool DrawCachedGeometry(const Command& c, SDL_Texture* texture);
    struct GeometryKey {
        int x = 0, y = 0, w = 0, h = 0, count = 0;
        uint64_t version = 0, hash = 0;
    };
    // The bounding box (on screen, whole pixels) and hash of a geometry command; its vertices
    // relative to the box go to key_. False when the command is not one the cache takes; a box of
    // no area means nothing of it is on screen.
    bool MakeGeometryKey(const Command& c, GeometryKey& key);
    CachedTriangles* FindCached(const Command& c, const GeometryKey& key);
    // The same for a stretched upright blit: SDL stretches those into a temporary picture every
    // time; one that stays put is stretched once and blitted 1:1 from then on.
    bool DrawCachedCopy(const Command& c, SDL_Texture* texture);
    bool DrawCached(const Command& c, SDL_Texture* texture, const GeometryKey& key);
    // The key of a stretched blit the cache takes (whole pixels, on screen); false for others.
    bool MakeCopyKey(const Command& c, GeometryKey& key);
    // Makes the image of a kept draw (box x0, y0, w, h; the part ix, iy, iw, ih of it kept) and leaves
    // it the render target; null when SDL could not.
    SDL_Texture* FillImage(const Command& c, SDL_Texture* texture, int count, int x0, int y0, int w, int h,
                           int ix, int iy, int iw, int ih);
    // The same for a stretched blit cut by the edge of the screen at fractions of a pixel.
    SDL_Texture* StretchAtScreen(const Command& c, SDL_Texture* texture, int ix, int iy, int iw, int ih);
    // Blits a kept image for command `c`: whole, or the parts of drawParts_.
    void BlitImage(CachedTriangles& e, const Command& c);
    // The surface the software renderer draws into, locked, when kept images can be blitted onto it
    // by us; null otherwise.
    SDL_Surface* DirectTarget();
    void BlitDirect(SDL_Surface* screen, const CachedTriangles& e, const IntRect& r, bool opaque);
    // Makes an SDL texture of an image kept as pixels only.
    bool RestoreImage(CachedTriangles& e);
    void BlitCached(CachedTriangles& e);
    struct Parts;
    // Whether the image holds every rectangle of `parts` (the whole box for no parts).
    bool HoldsParts(const CachedTriangles& e, const Parts& parts) const;
    std::vector<uint16_t> OpaqueCells(int x, int y, int w, int h);
    static void MakeRuns(CachedTriangles& e);
    static void MakeSpans(CachedTriangles& e);
    // Marks in skip_ the commands of [from, end) that later opaque draws hide completely; cached
    // images partly hidden get the rectangles still seen in parts_.
    void CullHidden(size_t from, size_t end);
    // Marks in covered_ the screen cells the textured quads of `c` surely fill opaquely (turned
    // sprites of textures known to be opaque there, drawn at full alpha).
    // False when the command is not made of such quads (nothing marked).
    bool CoverQuads(const Command& c, int cols, int rows);
    // Whether the texels of [x0, x1) x [y0, y1) are all at full alpha.
    static bool OpaqueTexels(const Tex& t, float x0, float y0, float x1, float y1);
    static void MakeClearTable(Tex& t, const uint8_t* pixels);
    // Brings the table up to date after `dirty` was replaced by `rgba` (rows `pitch` bytes apart):
    // a texture that takes images into parts of it (an atlas page) keeps knowing where it is opaque.
    static void UpdateClearTable(Tex& t, const IntRect& dirty, const uint8_t* rgba, int pitch);
    // The rectangles of a box (screen pixels) not yet covered (whole screen cells), into parts_;
    // false when nothing of it is covered.
    bool VisibleParts(int x, int y, int w, int h, int cols);
    // Blits the rectangles of drawParts_ from an image placed at (x, y).
    void BlitParts(SDL_Texture* image, int x, int y);
    static constexpr int CLEAR_BLOCK = 2;
    static constexpr size_t LARGE_UPLOAD_BYTES = 256u << 10;
    // Whether a triangle of `c` shares a point with the box.
    bool GeometryTouches(const Command& c, float x0, float y0, float x1, float y1) const;
    static constexpr int CELL = 8;
    void TrimTriangleCache();
    // Hands freed art back to the system once enough of it has gone since the most held.
    void TrimHeapAfterFreedArt();
    void DropCachedTriangles(TextureId texture);
    bool SameAsShown() const;
    // Whether command `a` of frame `fa` draws the same as `b` of `fb` (wherever their vertices are kept).
    static bool SameCommand(const Command& a, const FrameRecord& fa, const Command& b, const FrameRecord& fb);
    // The screen box a command may touch, grown into `box` (x0, y0, x1, y1); false for a clip change.
    static bool GrowBox(const Command& c, const FrameRecord& f, int box[4]);
    // The box around everything that differs between the frame and the one on screen, when drawing
    // only that is worth it; false when the whole frame is to be drawn. An empty box: nothing differs.
    bool FindRedrawBox(IntRect& out);
    // Whether a command comes out the same when the edge of a clip cuts it: filled rectangles,
    // blits 1:1 and draws blitted from kept images (which are copied 1:1 too).
    bool Cuttable(const Command& c);
    bool OneToOne(const Command& c) const;  // an upright blit at the texture's own size
    // Whether the box a command may touch lies wholly inside the redraw box (or off screen).
    bool InsideRedrawBox(const Command& c) const;
    // Whether a command lies wholly outside the redraw box.
    bool OutsideRedrawBox(const Command& c) const;
    void NoteTexture(TextureId id, const Tex& t, bool created);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextId_ = 0;
    SdlFontRasterizer fonts_;
    bool imageReady_ = false;
    bool present_ = true;
    bool software_ = false;
    uint32_t textureFormat_ = 0;  // the SDL pixel format of our textures
    bool swapRedBlue_ = false;    // textures are BGRA: uploads swap red and blue
    std::vector<uint8_t> scratch_;
    bool skipUnchanged_ = true;
    bool invalid_ = true;
    bool cutMiss_ = false;  // a draw taken for cuttable was not blitted from a kept image after all
    bool inFrame_ = false;
    bool executing_ = false;  // this frame has started to reach SDL (a read-back needed it)
    size_t executed_ = 0;     // commands of this frame already handed to SDL
    bool clipOpen_ = false;
    bool clipActive_ = false;  // a clip rectangle is set on the renderer now
    IntRect clip_;
    bool opaqueCellsRead_ = false;  // the last OpaqueCells read the image's pixels into scratch_
    SDL_Surface* target_ = nullptr;
    bool lastPresented_ = false;
    bool lastChanged_ = true;
    uint64_t textureVersion_ = 0;
    uint64_t framesDrawn_ = 0, framesSkipped_ = 0, framesPartial_ = 0;
    int frameCommands_ = 0, frameSwitches_ = 0;
    TextureId lastDrawnTexture_ = 0;
    bool partialOn_ = true;
    bool partial_ = false;    // this frame is drawn inside damage_ only
    bool clipEmpty_ = false;  // a clip of the frame leaves nothing of the redraw box
    IntRect damage_{};
    size_t textureBytes_ = 0;
    FrameRecord frame_, shown_;
    bool cacheOn_ = true;
    // Room for the cards of a table zoomed in for scratching in a 1280x720 window; past it, the
    // cards not kept are filled every frame.
    size_t cacheBudget_ = 24u << 20;
    size_t cacheBytes_ = 0;
    size_t heldArtMark_ = 0;  // the most textureBytes_ + cacheBytes_ since the heap was last trimmed
    uint64_t lastTrimFrame_ = 0;
    uint64_t cacheFrame_ = 1;                              // counts executed frames
    std::unordered_map<uint64_t, CachedTriangles> cache_;  // by hash of texture and vertices
    std::unordered_map<uint64_t, uint64_t> seen_;          // hash -> frame last drawn uncached
    std::vector<SDL_Vertex> key_;                          // the vertices being looked up
    std::vector<uint8_t> skip_, covered_, clippedAt_;      // per command / per screen cell
    std::vector<uint8_t> cuttable_;                        // per command of the frame
    std::vector<CachedTriangles*> found_;
    struct Parts {
        int first = 0, count = -1;  // into parts_; -1: the whole box
    };
    std::vector<Parts> partsOf_;
    SDL_Texture* boxImage_ = nullptr;  // where the triangles of a partly kept image are filled
    int boxW_ = 0, boxH_ = 0;
    Parts drawParts_;  // of the command being drawn
    std::vector<IntRect> parts_;
};

}  // namespace eng

/*
 * Stands in for a renderer by doing the bookkeeping without the pixels. Textures exist as a size,
 * an access mode and a blend mode in a map, and uploads are checked and counted but their bytes
 * are not kept. Each draw call appends a record to draws, together with the clip rectangle in
 * force at that moment. BeginFrame empties that list, so a frame's draws can be inspected until
 * the next one begins.
 */
#include "engine/backends/null/NullGraphics.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/PngWriter.h"

namespace eng {

// Only per-frame state is reset. The clip rectangle and the running totals for textures and
// uploads carry over from frame to frame.
void NullGraphics::BeginFrame(Color clear) {
    draws.clear();
    rectsThisFrame = 0;
    trianglesThisFrame = 0;
    lastClear = clear;
}

TextureId NullGraphics::CreateTexture(int width, int height, const uint8_t*, TextureAccess access) {
    if (width <= 0 || height <= 0) {
        Log::Error("Cannot create a texture of " + std::to_string(width) + "x" + std::to_string(height));
        return 0;
    }
    // Ids start at 1 and are not reused after DestroyTexture, so 0 can mean failure and a stale id
    // cannot reach a newer texture.
    TextureId id = ++nextId_;
    textures_[id] = {width, height, access, BlendMode::Blend};
    ++texturesCreated;
    return id;
}

bool NullGraphics::UpdateTexture(TextureId id, const IntRect& dirty, const uint8_t* rgba, int pitch) {
    auto it = textures_.find(id);
    // The pitch may exceed the row's width * 4 bytes, for a rectangle taken out of a larger image,
    // but may not be smaller.
    if (it == textures_.end() || !rgba || dirty.Empty() || pitch < dirty.w * 4) return false;
    if (dirty.x < 0 || dirty.y < 0 || dirty.x + dirty.w > it->second.w || dirty.y + dirty.h > it->second.h) {
        Log::Error("Texture update outside the texture");
        return false;
    }
    ++textureUploads;
    // Widened before the multiplication, so the product is computed in 64 bits.
    uploadedPixels += static_cast<int64_t>(dirty.w) * dirty.h;
    return true;
}

void NullGraphics::DestroyTexture(TextureId id) {
    textures_.erase(id);
}

IntRect NullGraphics::TextureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? IntRect{} : IntRect{0, 0, it->second.w, it->second.h};
}

void NullGraphics::SetTextureBlendMode(TextureId id, BlendMode mode) {
    auto it = textures_.find(id);
    if (it != textures_.end()) it->second.blend = mode;
}

TextureId NullGraphics::LoadImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width,
                                  int height) {
    ImageHeader h;
    // Only the header is examined. Unknown accepts whatever format it names, while any other value
    // must match it.
    if (!ImageHeader::Read(bytes, h) || (format != ImageFormat::Unknown && h.format != format)) {
        Log::Error("Could not read the image");
        return 0;
    }
    // SVG renders at the size asked for (as SDL_image does); PNG keeps its own.
    if (h.format == ImageFormat::Svg && width > 0 && height > 0)
        return CreateTexture(width, height, nullptr, TextureAccess::Static);
    return CreateTexture(h.width, h.height, nullptr, TextureAccess::Static);
}

bool NullGraphics::DecodeImage(const std::vector<uint8_t>& bytes, ImageFormat format, int width, int height,
                               std::vector<uint8_t>& rgba, int& outWidth, int& outHeight) {
    ImageHeader h;
    if (!ImageHeader::Read(bytes, h) || (format != ImageFormat::Unknown && h.format != format)) {
        Log::Error("Could not read the image");
        return false;
    }
    // Same size rule as LoadImage, but the result goes to the caller and no texture is registered.
    // An SVG asked for at 64x32 gives 64 * 32 * 4 = 8192 zero bytes.
    const bool sized = h.format == ImageFormat::Svg && width > 0 && height > 0;
    outWidth = sized ? width : h.width;
    outHeight = sized ? height : h.height;
    if (outWidth <= 0 || outHeight <= 0) return false;
    rgba.assign(static_cast<size_t>(outWidth) * outHeight * 4, 0);
    return true;
}

void NullGraphics::FillRect(const Rect& r, Color c) {
    // A filled rectangle adds to rectsThisFrame and not to trianglesThisFrame, although its record
    // lists 2 triangles. Its texture id is 0, for none.
    ++rectsThisFrame;
    draws.push_back({0, 2, r, c, clip});
}

void NullGraphics::DrawGeometry(TextureId texture, const Vertex* v, int vertexCount, const int* indices,
                                int indexCount) {
    if (vertexCount <= 0) return;
    // The bounds cover every vertex passed in, including those that no index refers to.
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    // Without indices, each three vertices in a row form a triangle. A quad of 4 vertices and 6
    // indices counts as 2.
    int tris = (indices ? indexCount : vertexCount) / 3;
    trianglesThisFrame += tris;
    draws.push_back({texture, tris, {minX, minY, maxX - minX, maxY - minY}, v[0].color, clip});
}

void NullGraphics::DrawTexture(TextureId texture, const IntRect&, const Rect& d, Color tint) {
    trianglesThisFrame += 2;
    draws.push_back({texture, 2, d, tint, clip});
}

bool NullGraphics::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    // No pixels headless: the picture is the clear colour at the screen's size.
    width = static_cast<int>(size_.x);
    height = static_cast<int>(size_.y);
    if (width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    // Adding 0.5 rounds to nearest where the cast alone would cut off: 0.5 becomes 128, not 127.
    auto to8 = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    uint8_t px[4] = {to8(lastClear.r), to8(lastClear.g), to8(lastClear.b), 255};
    for (size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, rgba.begin() + i);
    return true;
}

bool NullGraphics::SavePng(const std::string& path, const uint8_t* rgba, int width, int height) {
    return PngWriter::Save(path, rgba, width, height);
}

}  // namespace eng

/*
 * Builds a PNG in memory from 8-bit RGBA pixels and can write it to disk. Encode puts out the
 * signature and then header, pixel data and end marker in the order the format demands, each
 * framed by Chunk with its length and checksum. The pixels are stored uncompressed, so the result
 * is a little larger than the raw image. Save encodes first and opens the file only when there are
 * bytes to write.
 */
#include "engine/render/PngWriter.h"

#include <array>
#include <fstream>

#include "engine/core/Log.h"

namespace eng {

namespace {
// CRC-32 remainder of each byte value, built once on the first call, so Chunk spends one lookup
// per byte instead of eight shifts.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The length counts `data` alone, but the checksum covers type and data, so `start` is taken after
// the length is written. `type` needs at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = start; i < out.size(); ++i) c = CrcTable()[(c ^ out[i]) & 0xFF] ^ (c >> 8);
    Put32(out, c ^ 0xFFFFFFFFu);
}
}  // namespace

std::vector<uint8_t> PngWriter::Encode(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!rgba || width <= 0 || height <= 0) return {};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace
    Chunk(out, "IHDR", ihdr);

    // Raw scanlines (filter byte 0), wrapped in zlib with stored blocks.
    size_t row = static_cast<size_t>(width) * 4 + 1;
    std::vector<uint8_t> raw(row * height);
    for (int y = 0; y < height; ++y) {
        raw[y * row] = 0;
        std::copy(rgba + static_cast<size_t>(y) * width * 4, rgba + static_cast<size_t>(y + 1) * width * 4,
                  raw.begin() + y * row + 1);
    }
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block has a 16-bit length, so 65535 bytes is its limit. A 100 x 200 picture has
        // 200 rows of 401 bytes, 80200 in all: one block of 65535, then a last one of 14665.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n & 0xFF));
        z.push_back(uint8_t(n >> 8));
        // The length is repeated with its bits inverted; a decoder rejects the block if the two
        // disagree.
        z.push_back(uint8_t(~n & 0xFF));
        z.push_back(uint8_t((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the unwrapped scanlines closes the zlib stream, high byte first, unlike the
    // block lengths above.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool PngWriter::Save(const std::string& path, const uint8_t* rgba, int width, int height) {
    auto bytes = Encode(rgba, width, height);
    if (bytes.empty()) {
        Log::Error("Nothing to write to " + path);
        return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        Log::Error("Could not write " + path);
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace eng

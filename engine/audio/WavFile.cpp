/*
 * Converts between WAV files and AudioClip objects, with the whole file held in memory both ways.
 * Read walks the chunk list once, noting the format fields and where the samples lie, and checks
 * them together afterwards. It then passes 16-bit PCM on as integers and turns the other encodings
 * into floats from -1 to 1. Write builds the header and samples in one byte vector before it opens
 * the file. The helpers work byte by byte, low byte first, so the host's byte order does not
 * matter.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {
uint32_t U32(const unsigned char* p) {
    // The top byte is made unsigned before the shift, since 0x80 << 24 does not fit in a signed
    // int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}
void Put16(std::vector<unsigned char>& v, uint16_t x) {
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}
}  // namespace

std::shared_ptr<AudioClip> WavFile::Read(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Could not open sound file " + path);
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        Log::Error("Not a WAV file: " + path);
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmBytes = 0;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        uint32_t size = U32(&data[pos + 4]);
        const unsigned char* body = &data[pos + 8];
        size_t avail = data.size() - pos - 8;
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
            // The extensible format keeps the real encoding in the first two bytes of its
            // subformat field, 24 bytes into the chunk.
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(body + 24);
        } else if (std::memcmp(&data[pos], "data", 4) == 0) {
            pcm = body;
            // A length beyond the end of the file is cut to the bytes present, so a truncated file
            // still yields its samples.
            pcmBytes = std::min<size_t>(size, avail);
        }
        // Chunks are padded to an even length that size does not count: a 5-byte chunk moves pos
        // on by 14.
        pos += 8 + size + (size & 1);
    }
    // Checked after the loop, so the format and data chunks may come in either order. Limiting
    // bits here also keeps the division by bytes below from dividing by zero.
    bool ok = pcm && (channels == 1 || channels == 2) && rate > 0 &&
              ((format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
               (format == 3 && bits == 32));
    if (!ok) {
        Log::Error("Unsupported WAV format in " + path);
        return nullptr;
    }
    size_t bytes = static_cast<size_t>(bits / 8);
    size_t count = pcmBytes / bytes;
    // Drops an incomplete last frame: 7 stereo samples become 6.
    count -= count % static_cast<size_t>(channels);
    if (format == 1 && bits == 16) {
        // Already what clips hold.
        std::vector<int16_t> values(count);
        for (size_t i = 0; i < count; ++i) values[i] = static_cast<int16_t>(U16(pcm + 2 * i));
        return std::make_shared<AudioClip>(name, channels, rate, std::move(values));
    }
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pcm + i * bytes;
        float v = 0;
        if (format == 3) {
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
            // The clamp below would let a NaN through, because comparisons with it are false.
            if (!std::isfinite(v)) v = 0;
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(p)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes fill the top of a 32-bit integer so that the sign bit lands in
            // place: 00 00 40 becomes 0x40000000, which is 0.5.
            int32_t x = (p[0] << 8) | (p[1] << 16) | (static_cast<int32_t>(p[2]) << 24);
            v = static_cast<float>(x / 2147483648.0);
        } else {
            v = static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
        }
        samples[i] = std::clamp(v, -1.0f, 1.0f);
    }
    return std::make_shared<AudioClip>(name, channels, rate, std::move(samples));
}

bool WavFile::Write(const std::string& path, const AudioClip& clip, bool asFloat) {
    const std::vector<float> s = clip.ToFloat();
    uint16_t bits = asFloat ? 32 : 16;
    uint32_t dataBytes = static_cast<uint32_t>(s.size() * (bits / 8));
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte chunk header, hence 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, asFloat ? 3 : 1);
    Put16(out, static_cast<uint16_t>(clip.Channels()));
    Put32(out, static_cast<uint32_t>(clip.SampleRate()));
    Put32(out, static_cast<uint32_t>(clip.SampleRate() * clip.Channels() * (bits / 8)));
    Put16(out, static_cast<uint16_t>(clip.Channels() * (bits / 8)));
    Put16(out, bits);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (float v : s) {
        if (asFloat) {
            uint32_t u;
            std::memcpy(&u, &v, 4);
            Put32(out, u);
        } else {
            Put16(out, static_cast<uint16_t>(AudioClip::ToPcm(v)));
        }
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream in its fail state too, so this one check covers both open
    // and write.
    if (!f) {
        Log::Error("Could not write sound file " + path);
        return false;
    }
    return true;
}

}  // namespace eng

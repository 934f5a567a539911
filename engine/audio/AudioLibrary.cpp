#include "engine/audio/AudioLibrary.h"

#include <unistd.h>

#include <atomic>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/NaturalOrder.h"
#include "engine/audio/Synth.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {

// Bump when the synthesizer's output changes, so cached renders are not reused.
constexpr uint64_t RENDER_VERSION = 1;

uint64_t Hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull ^ RENDER_VERSION;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::pair<uint64_t, std::string>, std::vector<ClipPtr>>& ClipCache() {
    static std::map<std::pair<uint64_t, std::string>, std::vector<ClipPtr>> c;
    return c;
}
std::map<std::pair<uint64_t, std::string>, RenderedSong>& SongCache() {
    static std::map<std::pair<uint64_t, std::string>, RenderedSong> c;
    return c;
}

// One background thread renders songs, in the order asked.
class RenderWorker {
public:
    static RenderWorker& Get() {
        static RenderWorker w;
        return w;
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }
    ~RenderWorker() { Stop(); }
    // Drops the queued jobs and waits for the one in flight. Called before the process tears its
    // statics down, which the job in flight may still be using.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        stop_ = false;
        thread_ = std::thread();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool stop_ = false;
};

// A temporary name no other writer uses: test processes share one cache folder.
std::string UniqueTemp(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Disk cache of one rendered clip: a small header and the samples, as floats or (music, which is
// long and never near full scale) as 16-bit integers to halve the files.
struct CacheHeader {
    char magic[4] = {'S', 'T', 'A', 'C'};
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 32;
    uint64_t samples = 0;
};

bool WriteCachedClip(std::ofstream& out, const AudioClip* clip, bool compact = false) {
    CacheHeader h;
    h.bits = compact ? 16 : 32;
    if (clip) {
        h.channels = static_cast<uint32_t>(clip->Channels());
        h.rate = static_cast<uint32_t>(clip->SampleRate());
        h.samples = clip->Samples().size();
    }
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    if (clip && !compact)
        out.write(reinterpret_cast<const char*>(clip->Data()), static_cast<std::streamsize>(h.samples * 4));
    if (clip && compact) {
        std::vector<int16_t> q(h.samples);
        for (size_t i = 0; i < q.size(); ++i)
            q[i] = static_cast<int16_t>(std::lround(std::clamp(clip->Data()[i], -1.0f, 1.0f) * 32767.0f));
        out.write(reinterpret_cast<const char*>(q.data()), static_cast<std::streamsize>(q.size() * 2));
    }
    return static_cast<bool>(out);
}

bool ReadCachedClip(std::ifstream& in, const std::string& name, std::shared_ptr<AudioClip>& clip) {
    CacheHeader h;
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    if (!in || std::memcmp(h.magic, "STAC", 4) != 0 || h.samples > (1ull << 31) ||
        (h.bits != 16 && h.bits != 32))
        return false;
    if (h.samples == 0) {
        clip = nullptr;
        return true;
    }
    std::vector<float> s(h.samples);
    if (h.bits == 32) {
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(h.samples * 4));
    } else {
        std::vector<int16_t> q(h.samples);
        in.read(reinterpret_cast<char*>(q.data()), static_cast<std::streamsize>(h.samples * 2));
        for (size_t i = 0; i < q.size(); ++i) s[i] = q[i] / 32767.0f;
    }
    if (!in) return false;
    clip = std::make_shared<AudioClip>(name, static_cast<int>(h.channels), static_cast<int>(h.rate),
                                       std::move(s));
    return true;
}

// A cached list of named clips: a count, then each clip's name and record.
bool WriteClipList(const std::string& path, const std::vector<ClipPtr>& clips) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string tmp = UniqueTemp(path);
    bool ok;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        uint32_t count = static_cast<uint32_t>(clips.size());
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        for (auto& c : clips) {
            uint32_t len = static_cast<uint32_t>(c->Name().size());
            out.write(reinterpret_cast<const char*>(&len), sizeof len);
            out.write(c->Name().data(), len);
            WriteCachedClip(out, c.get());
        }
        ok = static_cast<bool>(out);
    }
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) std::filesystem::remove(tmp, ec);
    return ok && !ec;
}

bool ReadClipList(const std::string& path, std::vector<ClipPtr>& clips) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    uint32_t count = 0;
    in.read(reinterpret_cast<char*>(&count), sizeof count);
    if (!in || count > 4096) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        in.read(reinterpret_cast<char*>(&len), sizeof len);
        if (!in || len > 1024) return false;
        std::string name(len, '\0');
        in.read(name.data(), len);
        std::shared_ptr<AudioClip> clip;
        if (!in || !ReadCachedClip(in, name, clip) || !clip) return false;
        clips.push_back(clip);
    }
    return true;
}

std::string CacheFile(const std::string& folder, const std::string& name, uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return folder + "/" + name + "-" + hex + ".pcm";
}

RenderedSong RenderSongText(const std::string& text, const std::string& name, const std::string& cacheFolder,
                            std::string* error) {
    auto key = std::make_pair(Hash(text), name);
    {
        std::lock_guard lock(CacheMutex());
        auto it = SongCache().find(key);
        if (it != SongCache().end()) return it->second;
    }
    RenderedSong song;
    std::string cachePath;
    if (!cacheFolder.empty()) {
        cachePath = CacheFile(cacheFolder, name, key.first);
        std::ifstream in(cachePath, std::ios::binary);
        if (in && ReadCachedClip(in, name + "_intro", song.intro) &&
            ReadCachedClip(in, name + "_loop", song.loop) && song.loop) {
            std::lock_guard lock(CacheMutex());
            SongCache()[key] = song;
            return song;
        }
        song = RenderedSong{};
    }
    try {
        TrackerSong parsed;
        std::string e;
        if (!Tracker::Parse(nlohmann::json::parse(text), parsed, &e)) {
            if (error) *error = e;
            return {};
        }
        song = Tracker::Render(parsed, name);
    } catch (const std::exception& ex) {
        if (error) *error = ex.what();
        return {};
    }
    if (!cachePath.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(cacheFolder, ec);
        std::string tmp = UniqueTemp(cachePath);
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            bool ok = out && WriteCachedClip(out, song.intro.get(), true) &&
                      WriteCachedClip(out, song.loop.get(), true);
            out.close();
            if (ok)
                std::filesystem::rename(tmp, cachePath, ec);
            else
                std::filesystem::remove(tmp, ec);
        }
    }
    std::lock_guard lock(CacheMutex());
    SongCache()[key] = song;
    return song;
}

}  // namespace

std::vector<ClipPtr> AudioLibrary::LoadRecipeText(const std::string& text, const std::string& defaultName,
                                                  std::string* error, const std::string& cacheFolder) {
    auto key = std::make_pair(Hash(text), defaultName);
    {
        std::lock_guard lock(CacheMutex());
        auto it = ClipCache().find(key);
        if (it != ClipCache().end()) return it->second;
    }
    std::vector<ClipPtr> out;
    std::string cachePath = cacheFolder.empty() ? "" : CacheFile(cacheFolder, defaultName, key.first);
    if (!cachePath.empty() && ReadClipList(cachePath, out)) {
        std::lock_guard lock(CacheMutex());
        ClipCache()[key] = out;
        return out;
    }
    out.clear();
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) {
            if (error) *error = "not a JSON object";
            return {};
        }
        std::string e;
        if (auto clips = j.find("clips"); clips != j.end() && clips->is_object()) {
            for (auto& [name, rj] : clips->items()) {
                SynthRecipe r;
                if (!ParseSynthRecipe(rj, r, &e)) {
                    if (error) *error = name + ": " + e;
                    return {};
                }
                out.push_back(Synth::Render(r, name));
            }
        } else {
            SynthRecipe base;
            if (!ParseSynthRecipe(j, base, &e)) {
                if (error) *error = e;
                return {};
            }
            auto variants = j.find("variants");
            if (variants != j.end() && variants->is_array() && !variants->empty()) {
                for (auto& v : *variants) {
                    if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) {
                        if (error) *error = "a variant needs a \"name\"";
                        return {};
                    }
                    SynthRecipe r = base;
                    r.transpose += v.value("transpose", 0.0f);
                    r.gainDb += v.value("gainDb", 0.0f);
                    r.peakDb += v.value("peakDb", 0.0f);
                    r.seed += v.value("seed", 0u);
                    out.push_back(Synth::Render(r, v["name"].get<std::string>()));
                }
            } else {
                out.push_back(Synth::Render(base, defaultName));
            }
        }
    } catch (const std::exception& ex) {
        if (error) *error = ex.what();
        return {};
    }
    if (!cachePath.empty()) WriteClipList(cachePath, out);
    std::lock_guard lock(CacheMutex());
    ClipCache()[key] = out;
    return out;
}

void AudioLibrary::ForgetRenders() {
    std::lock_guard lock(CacheMutex());
    ClipCache().clear();
    SongCache().clear();
}

std::vector<ClipPtr> AudioLibrary::LoadFolderAt(const std::string& path, const std::string& cacheFolder) {
    namespace fs = std::filesystem;
    std::vector<ClipPtr> clips;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        Log::Error("Sound folder not found: " + path);
        return clips;
    }
    std::vector<std::string> files;
    for (auto& entry : fs::directory_iterator(path, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        std::string ext = fs::path(file).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".wav") {
            if (auto clip = WavFile::Read(file, Stem(file))) clips.push_back(clip);
            continue;
        }
        if (ext != ".json") continue;
        auto text = Files::ReadText(file);
        if (!text) {
            Log::Error("Could not read sound file " + file);
            continue;
        }
        std::string error;
        auto loaded = LoadRecipeText(*text, Stem(file), &error, cacheFolder);
        if (!error.empty()) {
            Log::Error("Broken sound recipe " + file + ": " + error);
            continue;
        }
        clips.insert(clips.end(), loaded.begin(), loaded.end());
    }
    std::stable_sort(clips.begin(), clips.end(),
                     [](const ClipPtr& a, const ClipPtr& b) { return NaturalLess(a->Name(), b->Name()); });
    for (size_t i = 1; i < clips.size(); ++i)
        if (clips[i]->Name() == clips[i - 1]->Name())
            Log::Warning("Two sounds in " + path + " are named " + clips[i]->Name() + "; both are kept");
    return clips;
}

std::vector<ClipPtr> AudioLibrary::LoadFolder(const std::string& assetFolder) {
    return LoadFolderAt(Files::Join(Platform::AssetsPath(), assetFolder),
                        Files::Join(Platform::CachePath(), assetFolder));
}

RenderedSong AudioLibrary::LoadSong(const std::string& path, const std::string& cacheFolder,
                                    std::string* error) {
    auto text = Files::ReadText(path);
    if (!text) {
        if (error) *error = "could not read " + path;
        return {};
    }
    return RenderSongText(*text, Stem(path), cacheFolder, error);
}

Future<RenderedSong> AudioLibrary::LoadSongAsync(const std::string& path, const std::string& cacheFolder) {
    Future<RenderedSong> future;
    auto text = Files::ReadText(path);
    if (!text) {
        Log::Error("Could not read song " + path);
        future.SetValue({});
        return future;
    }
    std::string name = Stem(path);
    auto shared = std::make_shared<std::string>(std::move(*text));
    RenderWorker::Get().Post([future, shared, name, cacheFolder]() mutable {
        std::string error;
        RenderedSong song = RenderSongText(*shared, name, cacheFolder, &error);
        // The log is thread-safe; the error shows which song and why.
        if (!error.empty()) Log::Error("Broken song " + name + ": " + error);
        future.SetValue(std::move(song));
    });
    return future;
}

void AudioLibrary::StopBackgroundWork() { RenderWorker::Get().Stop(); }

}  // namespace eng

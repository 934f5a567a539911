/*
 * Loads sound effects and songs, rendering the JSON ones and keeping results in memory and on
 * disk. Both kinds are keyed by a hash of their text plus a name, so edited text gets a new key.
 * Sound recipes are parsed at once but come back as pending clips, which the sounds worker or the
 * first user fills. Songs are rendered into a cache file and streamed from it, or held in memory
 * when no file can be used. CacheMutex guards the two memory caches and is not held while parsing
 * or rendering.
 */
#include "engine/audio/AudioLibrary.h"

#include <unistd.h>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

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
#include "engine/audio/PcmFile.h"
#include "engine/audio/PendingLoad.h"
#include "engine/audio/Synth.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Heap.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {

// Bump when the synthesizer's output changes, so cached renders are not reused.
constexpr uint64_t RENDER_VERSION = 1;

uint64_t Hash(const std::string& text) {
    // The version is mixed into the starting value, so bumping it changes every key and cache file
    // name, and old files are no longer looked up.
    uint64_t h = 1469598103934665603ull ^ RENDER_VERSION;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Guards both ClipCache and SongCache; hold it for any access to either.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
// The name is part of the key because it can end up as a clip's name: the same text loaded under
// two names needs two entries.
std::map<std::pair<uint64_t, std::string>, std::vector<ClipPtr>>& ClipCache() {
    static std::map<std::pair<uint64_t, std::string>, std::vector<ClipPtr>> c;
    return c;
}
std::map<std::pair<uint64_t, std::string>, RenderedSong>& SongCache() {
    static std::map<std::pair<uint64_t, std::string>, RenderedSong> c;
    return c;
}

// A background thread doing jobs in the order asked. Songs and sound effects have one each, so a
// long song render never holds up the short sounds a player hears in the first seconds.
class RenderWorker {
public:
    static RenderWorker& Songs() {
        static RenderWorker w;
        return w;
    }
    static RenderWorker& Sounds() {
        static RenderWorker w;
        return w;
    }
    // The thread is started by the first job, so a worker that is not used costs no thread.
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
            // The lock covers only the flag and the queue. It must be released before the join
            // below, because Run needs the mutex to see stop_ and return.
            std::lock_guard lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        // With the flag and the thread reset, a later Post can start the worker again.
        stop_ = false;
        thread_ = std::thread();
    }

private:
    // Takes one job at a time until stop_ is set. On Linux the priority is lowered by thread id,
    // so the rest of the process keeps its own.
    void Run() {
#ifdef __linux__
        // Background work: on a busy machine the frame loop goes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
#endif
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                // Stop wins over queued jobs, so a stopping worker finishes at most the job it is
                // already running.
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs without the lock, so Post does not block for the length of a render.
            job();
            // Lets go of what the job captured before the heap is trimmed and before the thread
            // goes back to waiting; otherwise the last job's data would live until the next one
            // arrives.
            job = nullptr;
            // A song's working buffers are the largest transient thing there is: once the queue is
            // done they go back to the system rather than staying resident.
            bool idle;
            {
                std::lock_guard lock(mutex_);
                idle = jobs_.empty() && !stop_;
            }
            if (idle) TrimHeap();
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
    // The process id keeps processes apart and the atomic counter keeps threads of one process
    // apart.
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Disk cache of one rendered clip: a small header and the samples as 16-bit integers (older
// caches hold 32-bit floats, still read).
struct CacheHeader {
    // Written and read as raw bytes, so the order and size of these fields are the file format.
    // With the usual alignment it is 4 + 4 + 4 + 4 + 8 = 24 bytes without padding. `samples`
    // counts single values, not frames: one second of stereo at 48000 Hz is 96000.
    char magic[4] = {'S', 'T', 'A', 'C'};
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 16;
    uint64_t samples = 0;
};

// A null clip is written as a header with zero samples, which ReadCachedClip turns back into a
// null clip. For a pending clip, Pcm first waits for or runs its work.
bool WriteCachedClip(std::ofstream& out, const AudioClip* clip) {
    CacheHeader h;
    const std::vector<int16_t>* pcm = clip ? &clip->Pcm() : nullptr;
    if (clip) {
        h.channels = static_cast<uint32_t>(clip->Channels());
        h.rate = static_cast<uint32_t>(clip->SampleRate());
        h.samples = pcm->size();
    }
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    if (pcm) out.write(reinterpret_cast<const char*>(pcm->data()), static_cast<std::streamsize>(pcm->size() * 2));
    return static_cast<bool>(out);
}

bool ReadHeader(std::istream& in, CacheHeader& h) {
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    // The cap on samples stops a damaged header from asking for an absurd allocation. An empty
    // record may leave its channels at 0.
    return in && std::memcmp(h.magic, "STAC", 4) == 0 && h.samples <= (1ull << 31) &&
           (h.bits == 16 || h.bits == 32) && (h.samples == 0 || h.channels == 1 || h.channels == 2);
}

bool ReadCachedClip(std::istream& in, const std::string& name, std::shared_ptr<AudioClip>& clip) {
    CacheHeader h;
    if (!ReadHeader(in, h)) return false;
    // An empty record is a valid read, so the result is true with a null clip; callers that need
    // samples must test the clip as well.
    if (h.samples == 0) {
        clip = nullptr;
        return true;
    }
    std::vector<int16_t> pcm(h.samples);
    if (h.bits == 16) {
        in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(h.samples * 2));
    } else {
        std::vector<float> s(h.samples);
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(h.samples * 4));
        // Older float records are converted on reading, so the clip in memory is 16-bit either
        // way.
        for (size_t i = 0; i < s.size(); ++i) pcm[i] = AudioClip::ToPcm(s[i]);
    }
    // A file that ends early leaves the stream failed, so a cut-off record is refused instead of
    // playing as trailing zeros.
    if (!in) return false;
    clip = std::make_shared<AudioClip>(name, static_cast<int>(h.channels), static_cast<int>(h.rate),
                                       std::move(pcm));
    return true;
}

// A cached list of named clips: a count, then each clip's name and record.
bool WriteClipList(const std::string& path, const std::vector<ClipPtr>& clips) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The list is written under a temporary name in the same folder and then renamed, so another
    // process does not open a file that is still being written.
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

// On false, `clips` may already hold the records read before the failure, so the caller has to
// clear it. A record without samples also fails the list, since its clip is null.
bool ReadClipList(const std::string& path, std::vector<ClipPtr>& clips) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    uint32_t count = 0;
    in.read(reinterpret_cast<char*>(&count), sizeof count);
    // This limit and the one on name length keep a damaged file from causing huge loops or
    // allocations.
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
    // 16 hex digits and the terminating zero. The file is named folder/name-hash.pcm, so each
    // version of a text has a file of its own.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return folder + "/" + name + "-" + hex + ".pcm";
}

// A cached song streamed from its file: two records (intro, possibly empty, then loop) of 16-bit
// frames. False when the file is missing, damaged or of another layout.
bool OpenStreamedSong(const std::string& path, const std::string& name, RenderedSong& song) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    auto file = PcmFile::Open(path);
    if (!file) return false;
    uint64_t at = 0;
    // `song` is assigned only after both records have been checked, so a failure halfway leaves it
    // untouched.
    std::shared_ptr<AudioClip> parts[2];
    const char* suffix[2] = {"_intro", "_loop"};
    for (int i = 0; i < 2; ++i) {
        CacheHeader h;
        // Only 16-bit records will do here, because a streamed clip reads its frames straight from
        // the file without converting them.
        if (file->ReadAt(at, &h, sizeof h) != sizeof h || std::memcmp(h.magic, "STAC", 4) != 0 || h.bits != 16)
            return false;
        at += sizeof h;
        // An empty record is a header alone, so the next header follows directly.
        if (h.samples == 0) continue;
        // The channel test comes first, so the remainder is not taken with zero channels.
        if ((h.channels != 1 && h.channels != 2) || h.samples % h.channels != 0 || h.rate == 0 ||
            at + h.samples * 2 > file->Size())
            return false;
        // `at` now points at the first sample, just past the header. With a 24-byte header and an
        // intro of 96000 samples, the intro starts at byte 24 and the loop's header at 24 + 192000
        // = 192024. Both parts share the one open file.
        parts[i] = AudioClip::Streamed(name + suffix[i], static_cast<int>(h.channels), static_cast<int>(h.rate),
                                       static_cast<int64_t>(h.samples / h.channels), file, at);
        at += h.samples * 2;
    }
    // The intro is optional, but a song without a loop is refused. RenderSongText relies on this
    // when it tests song.loop to see whether it has a song.
    if (!parts[1]) return false;
    song.intro = parts[0];
    song.loop = parts[1];
    return true;
}

// Tries the memory cache, then the cache file, then a render into that file, and last a render
// held in memory. It blocks until one of them is done. A failure returns an empty song and sets
// `error` if the caller passed one.
RenderedSong RenderSongText(const std::string& text, const std::string& name, const std::string& cacheFolder,
                            std::string* error) {
    auto key = std::make_pair(Hash(text), name);
    {
        // Held for the lookup only. Two callers that both miss can render the same song at once;
        // their temporary names differ, so they do not write into each other's file.
        std::lock_guard lock(CacheMutex());
        auto it = SongCache().find(key);
        if (it != SongCache().end()) return it->second;
    }
    RenderedSong song;
    std::string cachePath;
    if (!cacheFolder.empty()) {
        cachePath = CacheFile(cacheFolder, name, key.first);
        if (!OpenStreamedSong(cachePath, name, song)) song = RenderedSong{};
    }
    if (!song.loop) {
        TrackerSong parsed;
        try {
            std::string e;
            // Failures return before the store at the end, so a broken song is not remembered and
            // the next call tries again.
            if (!Tracker::Parse(nlohmann::json::parse(text), parsed, &e)) {
                if (error) *error = e;
                return {};
            }
        } catch (const std::exception& ex) {
            if (error) *error = ex.what();
            return {};
        }
        // Music is long: it is played from the cache file, a second at a time, rather than held, and
        // it is rendered straight into that file a few seconds at a time (a whole song's working
        // buffers would be the largest thing in memory on a first launch).
        if (!cachePath.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(cacheFolder, ec);
            std::string tmp = UniqueTemp(cachePath);
            bool ok = false;
            try {
                std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
                // Writes one record's header. Zero frames leave the default header with no
                // samples, which marks an absent intro. Output is stereo, so 48000 frames are
                // stored as 96000 samples.
                auto part = [&out](int64_t frames) {
                    CacheHeader h;
                    if (frames > 0) {
                        h.channels = 2;
                        h.rate = AudioClip::DEFAULT_RATE;
                        h.samples = static_cast<uint64_t>(frames) * 2;
                    }
                    out.write(reinterpret_cast<const char*>(&h), sizeof h);
                    return static_cast<bool>(out);
                };
                // `count` is in single values of two bytes each, not in frames.
                auto pcm = [&out](const int16_t* samples, size_t count) {
                    out.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(count * 2));
                    return static_cast<bool>(out);
                };
                // If the file could not be opened, the long render is skipped.
                ok = out && Tracker::RenderStreamed(parsed, tmp + ".work", part, pcm, AudioClip::DEFAULT_RATE);
                // Closing flushes the last buffered bytes, so a write error such as a full disk
                // shows up in the check below, before the file gets its final name.
                out.close();
                ok = ok && static_cast<bool>(out);
            } catch (const std::exception& ex) {
                Log::Warning("Rendering the music " + name + " into " + cacheFolder + " failed: " + ex.what());
                ok = false;
            }
            if (ok)
                std::filesystem::rename(tmp, cachePath, ec);
            else
                std::filesystem::remove(tmp, ec);
            // The new file is opened the same way as one from an earlier run, so the song is
            // streamed from its first play on. If that fails, the empty song leads to the
            // in-memory render below.
            if (ok && !ec && !OpenStreamedSong(cachePath, name, song)) song = RenderedSong{};
            if (!song.loop) Log::Warning("Could not keep the music " + name + " in " + cacheFolder + "; it stays in memory");
        }
        // Without a cache (or when it cannot be written) the song is rendered whole and held.
        if (!song.loop) {
            try {
                song = Tracker::Render(parsed, name);
            } catch (const std::exception& ex) {
                if (error) *error = ex.what();
                return {};
            }
        }
    }
    std::lock_guard lock(CacheMutex());
    SongCache()[key] = song;
    return song;
}

}  // namespace

// Returns clips whose names are known but whose samples may not be there yet; asking such a clip
// for its length or samples waits for the work. Errors in the recipes are reported here, and then
// neither clips nor a cache entry are made.
std::vector<ClipPtr> AudioLibrary::LoadRecipeText(const std::string& text, const std::string& defaultName,
                                                  std::string* error, const std::string& cacheFolder) {
    auto key = std::make_pair(Hash(text), defaultName);
    {
        std::lock_guard lock(CacheMutex());
        auto it = ClipCache().find(key);
        if (it != ClipCache().end()) return it->second;
    }
    // The recipes are read here, so a broken file is reported at once; the rendering (or the read of
    // an earlier render) is left to the sounds worker, or to whoever needs a clip first.
    std::vector<std::pair<std::string, SynthRecipe>> recipes;
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) {
            if (error) *error = "not a JSON object";
            return {};
        }
        std::string e;
        // A "clips" object names each sound by its key and takes precedence: "variants" and the
        // default name are then ignored.
        if (auto clips = j.find("clips"); clips != j.end() && clips->is_object()) {
            for (auto& [name, rj] : clips->items()) {
                SynthRecipe r;
                if (!ParseSynthRecipe(rj, r, &e)) {
                    if (error) *error = name + ": " + e;
                    return {};
                }
                recipes.emplace_back(name, r);
            }
        } else {
            SynthRecipe base;
            if (!ParseSynthRecipe(j, base, &e)) {
                if (error) *error = e;
                return {};
            }
            auto variants = j.find("variants");
            // An empty "variants" array counts as none, so the base recipe is used under the
            // default name.
            if (variants != j.end() && variants->is_array() && !variants->empty()) {
                for (auto& v : *variants) {
                    if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) {
                        if (error) *error = "a variant needs a \"name\"";
                        return {};
                    }
                    // Variant values are added to the base and do not replace it: a base gainDb of
                    // -6 with a variant's -3 gives -9. A value of the wrong type throws, and the
                    // catch below reports it.
                    SynthRecipe r = base;
                    r.transpose += v.value("transpose", 0.0f);
                    r.gainDb += v.value("gainDb", 0.0f);
                    r.peakDb += v.value("peakDb", 0.0f);
                    r.seed += v.value("seed", 0u);
                    recipes.emplace_back(v["name"].get<std::string>(), r);
                }
            } else {
                recipes.emplace_back(defaultName, base);
            }
        }
    } catch (const std::exception& ex) {
        if (error) *error = ex.what();
        return {};
    }

    std::string cachePath = cacheFolder.empty() ? "" : CacheFile(cacheFolder, defaultName, key.first);
    // The clips own their work; the work holds them weakly (no cycle), and fills those still wanted.
    auto shells = std::make_shared<std::vector<std::weak_ptr<AudioClip>>>();
    std::vector<std::string> names;
    // Copied out now, because the recipes are moved into the work just below.
    for (auto& r : recipes) names.push_back(r.first);
    auto work = [shells, recipes = std::move(recipes), cachePath]() {
        std::vector<ClipPtr> made;
        // The stored list is used only if its names match the recipes in number and order, since
        // clips are paired with shells by index. Otherwise it is cleared and everything is
        // rendered.
        if (!cachePath.empty() && ReadClipList(cachePath, made)) {
            bool same = made.size() == recipes.size();
            for (size_t i = 0; same && i < made.size(); ++i) same = made[i]->Name() == recipes[i].first;
            if (!same) made.clear();
        } else {
            made.clear();
        }
        // `made` still holds clips only when the cached list was accepted.
        const bool fromDisk = !made.empty();
        if (!fromDisk)
            for (auto& [name, recipe] : recipes) made.push_back(Synth::Render(recipe, name));
        // A shell that nobody holds any more fails to lock and is skipped. Samples are copied, not
        // moved, because `made` is still needed for writing the list.
        for (size_t i = 0; i < shells->size() && i < made.size(); ++i)
            if (auto shell = (*shells)[i].lock()) shell->Fill(made[i]->Channels(), made[i]->SampleRate(), made[i]->Pcm());
        // Comes after the shells are filled, so a cache that cannot be written does not cost the
        // sounds.
        if (!fromDisk && !cachePath.empty()) WriteClipList(cachePath, made);
    };
    // All clips of one text share this load, so needing any one of them makes them all.
    auto load = std::make_shared<PendingLoad>(std::move(work));
    std::vector<ClipPtr> out;
    for (const std::string& name : names) {
        auto shell = AudioClip::Pending(name, load);
        shells->push_back(shell);
        out.push_back(std::move(shell));
    }
    // Posted only after every shell is in the list, because the work reads that list without a
    // lock.
    RenderWorker::Sounds().Post([load] { load->Run(); });
    std::lock_guard lock(CacheMutex());
    // The cache holds strong pointers, so these clips stay alive after the caller drops them,
    // until ForgetRenders.
    ClipCache()[key] = out;
    return out;
}

// Clips and songs still held elsewhere live on. The next load of the same text makes new objects,
// from the disk cache if it can.
void AudioLibrary::ForgetRenders() {
    std::lock_guard lock(CacheMutex());
    ClipCache().clear();
    SongCache().clear();
}

// Loads the .wav and .json files directly in one folder. A file that cannot be read or parsed is
// passed over, and the rest still load.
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
    // Directory order is not defined. Sorting the paths first gives the stable sort below the same
    // input on each run, so sounds that compare equal keep a fixed order.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        std::string ext = fs::path(file).extension().string();
        // Lower-casing lets ".WAV" match too. The unsigned char parameter matters because tolower
        // is undefined for negative values.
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
    // Compares neighbours in the sorted list, so three in a row with one name give two warnings.
    for (size_t i = 1; i < clips.size(); ++i)
        if (clips[i]->Name() == clips[i - 1]->Name())
            Log::Warning("Two sounds in " + path + " are named " + clips[i]->Name() + "; both are kept");
    return clips;
}

// The cache folder mirrors the asset folder's path, so files of the same name in different folders
// are cached apart.
std::vector<ClipPtr> AudioLibrary::LoadFolder(const std::string& assetFolder) {
    return LoadFolderAt(Files::Join(Platform::AssetsPath(), assetFolder),
                        Files::Join(Platform::CachePath(), assetFolder));
}

// Renders on the calling thread, so an uncached song can block it for the whole render;
// LoadSongAsync leaves that to the songs worker.
RenderedSong AudioLibrary::LoadSong(const std::string& path, const std::string& cacheFolder,
                                    std::string* error) {
    auto text = Files::ReadText(path);
    if (!text) {
        if (error) *error = "could not read " + path;
        return {};
    }
    return RenderSongText(*text, Stem(path), cacheFolder, error);
}

// Reads the file before returning and leaves parsing and rendering to the songs worker. An
// unreadable file gives a future that already holds an empty song, and a broken one delivers an
// empty song later, so callers must check the result.
Future<RenderedSong> AudioLibrary::LoadSongAsync(const std::string& path, const std::string& cacheFolder) {
    Future<RenderedSong> future;
    auto text = Files::ReadText(path);
    if (!text) {
        Log::Error("Could not read song " + path);
        future.SetValue({});
        return future;
    }
    std::string name = Stem(path);
    // Jobs are copied as std::function objects; sharing the text means such a copy does not
    // duplicate it.
    auto shared = std::make_shared<std::string>(std::move(*text));
    RenderWorker::Songs().Post([future, shared, name, cacheFolder]() mutable {
        std::string error;
        RenderedSong song = RenderSongText(*shared, name, cacheFolder, &error);
        // The log is thread-safe; the error shows which song and why.
        if (!error.empty()) Log::Error("Broken song " + name + ": " + error);
        future.SetValue(std::move(song));
    });
    return future;
}

// Waits for the job each worker is running, so a song being rendered delays the return. Sound jobs
// dropped from the queue are not lost to clips still held: each clip owns its load, and
// EnsureReady can run it later.
void AudioLibrary::StopBackgroundWork() {
    RenderWorker::Sounds().Stop();
    RenderWorker::Songs().Stop();
}

}  // namespace eng

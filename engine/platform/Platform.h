#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

// What the operating system offers the game: folders, clipboard, links, quitting. The back end
// installs an implementation; the null one keeps everything in memory.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual std::string PersistentDataPath() = 0;
    virtual std::string TemporaryPath() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;
    virtual bool OpenURL(const std::string& url) = 0;
    // Opens a folder in the system's file browser.
    virtual bool RevealFolder(const std::string& path) = 0;
    virtual void RequestQuit() = 0;
    virtual bool QuitRequested() const = 0;
    // Tells the player something that stops the game before it starts: a line on stderr, and a
    // message box where there is a screen.
    virtual void ShowFatalMessage(const std::string& title, const std::string& text);
};

// In-memory platform: headless runs and tests. Records the links it was asked to open.
class NullPlatform : public IPlatform {
public:
    explicit NullPlatform(std::string dataPath, std::string tempPath = "");
    std::string PersistentDataPath() override { return dataPath_; }
    std::string TemporaryPath() override { return tempPath_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string GetClipboardText() override { return clipboard_; }
    bool OpenURL(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    bool RevealFolder(const std::string& path) override {
        revealedFolders.push_back(path);
        return true;
    }
    void RequestQuit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }

    std::vector<std::string> openedUrls;
    std::vector<std::string> revealedFolders;

private:
    std::string dataPath_, tempPath_, clipboard_;
    bool quit_ = false;
};

class Platform {
public:
    static void Install(std::shared_ptr<IPlatform> platform);
    static IPlatform& Get();
    static bool IsInstalled();

    static std::string PersistentDataPath() { return Get().PersistentDataPath(); }
    static std::string TemporaryPath() { return Get().TemporaryPath(); }
    static void SetClipboardText(const std::string& t) { Get().SetClipboardText(t); }
    static std::string GetClipboardText() { return Get().GetClipboardText(); }
    static bool OpenURL(const std::string& url) { return Get().OpenURL(url); }
    static void Quit() { Get().RequestQuit(); }
    static std::string Version();
    // Where rendered sounds and other derived files are cached (the data folder's "cache" unless set).
    static std::string CachePath();
    static void SetCachePath(std::string path);
    // The folder that holds the shipped assets ("assets" beside the executable or in the source tree).
    static std::string AssetsPath();
    static void SetAssetsPath(std::string path);
    // Wall seconds since the process was started (start-up measurements); -1 when unknown.
    static double SecondsSinceLaunch();
};

}  // namespace eng

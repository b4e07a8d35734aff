// Store screenshots on P in builds made for screenshots.
#include "utils/ScreenshotsMaker.h"

#include <chrono>

#include "framework/GameVersion.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

void ScreenshotsMaker::Describe(platform::TypeBuilder<ScreenshotsMaker>& t) {
    t.Base<platform::Component>();
    t.Field("superSize", &ScreenshotsMaker::superSize);
}
PLATFORM_REGISTER_COMPONENT(ScreenshotsMaker);

std::string ScreenshotsMaker::FileName(const std::string& folder, const std::string& language, int width, int height,
                                       const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 start the stamp with "20001".
    std::string stamp = std::to_string(t.tm_year + 1900) + std::to_string(t.tm_mon + 1) + std::to_string(t.tm_mday) +
                        std::to_string(t.tm_hour) + std::to_string(t.tm_min) + std::to_string(t.tm_sec);
    return folder + "/" + language + "_" + std::to_string(width) + "_" + std::to_string(height) + "_" + stamp + ".png";
}

void ScreenshotsMaker::Awake() {
    auto& e = platform::engine();
    if constexpr (!GameVersion::FOR_SCREENSHOTS) {
        e.Destroy(&gameObject());
        return;
    }
    // The scenes that pictures are taken in each bring one, and the first one survives: a
    // scene visited again must not add a second, which would save every picture twice.
    for (auto* other : e.FindObjectsOfType(platform::TypeOf<ScreenshotsMaker>()))
        if (other != this) {
            // The newcomer removes itself and returns, so it is never marked to outlive its scene.
            e.Destroy(&gameObject());
            return;
        }
    e.DontDestroyOnLoad(&gameObject());
}

std::string ScreenshotsMaker::TakeScreenshot(int superSize) {
    auto& e = platform::engine();
    // One reading of the clock for all six parts, so that they belong to one moment.
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    platform::Vector2 screen = e.screenSize();
    std::string name = FileName(platform::Files::PersistentDataPath().string(), e.localization().CurrentCode(),
                                int(screen.x), int(screen.y), local);
    if (superSize < 1) {
        platform::Log::Warning("ScreenshotsMaker: superSize " + std::to_string(superSize) +
                               " is no magnification; the picture is taken at the screen's size");
        superSize = 1;
    }
    if (!e.backend().SaveScreenshotAt(name, superSize)) {
        platform::Log::Error("Screenshot could not be saved to " + name);
        return name;
    }
    platform::Log::Info("Screenshot saved to " + name);
    return name;
}

void ScreenshotsMaker::Update() {
    if (!platform::engine().input().GetKeyDown(platform::KeyCode::P)) return;
    saved.push_back(TakeScreenshot(superSize));
}

}  // namespace pairs

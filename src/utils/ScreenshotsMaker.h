#pragma once
// The screenshot maker.
#include <ctime>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace pairs {

// In a build made for screenshots it survives scene loads and saves a picture of the screen on
// every press of P, named after the language, the screen size and the time; in any other build
// it removes its object at creation.
class ScreenshotsMaker : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "ScreenshotsMaker";
    static void Describe(platform::TypeBuilder<ScreenshotsMaker>& t);

    // How many times larger than the screen the picture is (1: the screen's own size).
    int32_t superSize = 1;

    // LANG_W_H_STAMP.png in folder; the stamp is year, month, day, hour, minute and second
    // without leading zeros or separators, all from the one reading of the clock.
    static std::string FileName(const std::string& folder, const std::string& language, int width, int height,
                                const std::tm& localTime);
    // The files asked for in this run, in order.
    const std::vector<std::string>& Saved() const { return saved; }
    // What a press of P does: the screen, magnified superSize times, into the persistent folder
    // under the name for now. Two presses in one second write the same file, the second over
    // the first. Returns the file's name.
    static std::string TakeScreenshot(int superSize);

protected:
    void Awake() override;
    void Update() override;

private:
    std::vector<std::string> saved;
};

}  // namespace pairs

#pragma once
// The scene a build opens when it has no start screen.
#include "framework/CheckedBehaviour.h"
#include "platform/Audio.h"

namespace pairs {

// The scene the program opens when there is no start screen: a sprite on the table, a
// button that plays a sound, and every language's own name, so a build can be checked by eye.
class DemoScreen : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "DemoScreen";
    static void Describe(platform::TypeBuilder<DemoScreen>& t);

    std::shared_ptr<platform::Texture> texButton;
    std::shared_ptr<platform::AudioClip> audioClick;
    int clicks() const { return clicks_; }

protected:
    void OnGUI() override;

private:
    platform::Ref<platform::AudioSource> audioSource;
    int clicks_ = 0;
};

}  // namespace pairs

// Skins: any bytes read or fail with a message; a skin that reads lays out text with it.
#include "FuzzEngine.h"
#include "platform/Gui.h"
#include "platform/JsonText.h"

namespace {
// Textures, audio clips and nested skins go through the shared engine's loaders, while object and
// template lookups give null for every name, so ReadSkin has to cope with references that resolve
// to nothing.
struct Context : platform::ReadContext {
    platform::Engine& e;
    explicit Context(platform::Engine& engine) : e(engine) {}
    platform::Object* FindLocal(const std::string&) override { return nullptr; }
    platform::GameObject* FindTemplate(const std::string&) override { return nullptr; }
    std::shared_ptr<platform::Texture> LoadTexture(const std::string& p) override { return e.LoadTexture(p); }
    std::shared_ptr<platform::AudioClip> LoadAudio(const std::string& p) override { return e.LoadAudio(p); }
    std::shared_ptr<platform::GUISkin> LoadSkin(const std::string& p) override { return e.LoadSkin(p); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& f = pairs::fuzz::Engine();
    nlohmann::json j;
    std::string err;
    if (!platform::ParseJsonText(pairs::fuzz::Bytes(data, size), j, err)) return 0;
    platform::GUISkin skin;
    Context ctx(*f.engine);
    if (!platform::ReadSkin(skin, j, ctx, err)) {
        // A refusal has to say why: returning false with err still empty trips the check.
        FUZZ_CHECK(!err.empty());
        return 0;
    }
    // The measured sizes are dropped; the calls are here to run text layout on whatever style
    // values the input produced.
    for (auto* s : {&skin.label, &skin.button, &skin.box}) {
        s->CalcSize("Memory");
        s->CalcHeight("A longer text that wraps", 100);
    }
    // The input decides how many custom styles there are, possibly none.
    for (auto& s : skin.customStyles) s.CalcSize("Pairs");
    return 0;
}

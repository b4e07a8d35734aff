// Scene and template files: any bytes load or fail with an error line; a scene that loads
// also runs a few frames.
#include "FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& f = pairs::fuzz::Engine();
    auto text = pairs::fuzz::Bytes(data, size);
    f.Write("scenes/Fuzz.json", text);
    if (f.engine->LoadScene("Fuzz")) f.engine->Step(1.f / 60);
    // Templates are cached by name: each input gets a name of its own.
    static unsigned n = 0;
    std::string name = "Fuzz" + std::to_string(++n);
    f.Write("resources/" + name + ".json", text);
    f.engine->LoadTemplate(name);
    std::filesystem::remove(f.assets / "resources" / (name + ".json"));
    return 0;
}

#pragma once
// Components the engine's own tests share: scene and template files in tests/data name them.
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Sequence.h"
#include "platform/TypeFields.h"

namespace pairs::test {
namespace probes {
using namespace platform;

// Counts its hooks; keeps a private counter that template copies must not take over.
class Probe : public Component {
public:
    static constexpr std::string_view kTypeName = "TestProbe";
    static void Describe(TypeBuilder<Probe>& t) {
        t.Base<Component>();
        t.Field("label", &Probe::label);
        t.Field("speed", &Probe::speed);
        t.Field("partner", &Probe::partner);
        t.Field("others", &Probe::others);
        t.PrivateField("hits", &Probe::hits);
        t.Method("Ping", &Probe::Ping);
    }
    std::string label;
    float speed = 1;
    Ref<Probe> partner;
    Array<Ref<GameObject>> others;
    int hits = 0;
    int awakes = 0, enables = 0, disables = 0, starts = 0, updates = 0, destroys = 0, pings = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnDestroy() override { ++destroys; }
    void Ping() { ++pings; }

    // A sequence that records when it resumed.
    std::vector<double> marks;
    Sequence WaitTwice(float a, float b) {
        co_await Seconds(a);
        marks.push_back(engine().time());
        co_await Seconds(b);
        marks.push_back(engine().time());
    }
    Sequence Outer() {
        co_await WaitTwice(0.5f, 0.5f);
        marks.push_back(-1);
    }
};

class Silent : public Component {  // has no Ping
public:
    static constexpr std::string_view kTypeName = "TestSilent";
};

}  // namespace probes

using probes::Probe;
using probes::Silent;

}  // namespace pairs::test

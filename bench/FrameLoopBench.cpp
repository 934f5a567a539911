// The cost of the frame loop itself: many components with an empty Update.
#include <benchmark/benchmark.h>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

namespace {

struct Empty : eng::Component {
    // The barrier keeps the compiler from treating the body as having no effect.
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    eng::TestWorld w;
    w.EmptyScene();
    const int count = static_cast<int>(state.range(0));
    // Ten components go on each object, so an argument of 10000 makes 1000 objects.
    for (int i = 0; i < count / 10; ++i) {
        eng::GameObject* g = eng::GameObject::Create("obj");
        for (int j = 0; j < 10; ++j) g->AddComponent<Empty>();
    }
    // Stepped before timing starts, so the work of the components' first frames stays out of the
    // result.
    w.Step(2);
    for (auto _ : state) w.Step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Figures for the engine core: lookups by tag, copies of a template, and frames of many objects.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace {

using platform::Engine;
using platform::GameObject;

// One increment is the whole update, so the frame figure shows the engine's cost per object and
// not the component's work.
struct Ticker : platform::ComponentOf<Ticker> {
    int ticks = 0;
    void update() override { ++ticks; }
};

struct World {
    Engine engine;
    World(int objects, bool withTicks) {
        engine.console().setEcho(false);
        engine.scenes().addScene("bench", [](platform::Scene&) {});
        engine.scenes().loadScene("bench");
        // Lives until the constructor returns, so it spans all the creations below and is gone
        // before a benchmark starts timing.
        Engine::CreationBatch batch(engine);
        for (int i = 0; i < objects; ++i) {
            GameObject& o = engine.activeScene().createObject("o" + std::to_string(i));
            // Of every four objects one is a Perl, one is decor and two are Enemy: 2000 objects
            // give 500, 500 and 1000, so the tag lookup has 500 matches to return.
            o.setTag(i % 4 == 0 ? "Perl" : (i % 4 == 1 ? "decor" : "Enemy"));
            if (withTicks) o.addComponent<Ticker>();
        }
    }
};

void FindByTagAmong2000(benchmark::State& state) {
    World world(2000, false);
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::findGameObjectsWithTag("Perl"));
}
BENCHMARK(FindByTagAmong2000);

void CopyTemplateWithChildren(benchmark::State& state) {
    World world(0, false);
    GameObject* prefab = nullptr;
    {
        // The inner block ends this batch before the timed loop, so the copies are made outside
        // it.
        Engine::CreationBatch batch(world.engine);
        prefab = &world.engine.prefabs().createObject("pearl");
        prefab->setTag("perl_par");
        prefab->addComponent<platform::SphereCollider>(0.5f, true);
        world.engine.prefabs().createObject("shine", prefab).addComponent<Ticker>();
    }
    for (auto _ : state) {
        // The figure covers the pair, copy and destroy, for a template of two objects: the pearl
        // with its collider and the child with its Ticker.
        auto copy = platform::instantiate(*prefab, {1, 0, 1}, platform::Quaternion(1, 0, 0, 0));
        platform::destroy(copy);
    }
}
BENCHMARK(CopyTemplateWithChildren);

void FrameOf2000ObjectsWithEmptyTicks(benchmark::State& state) {
    World world(2000, true);
    for (auto _ : state) world.engine.frame(1.0f / 60.0f);
}
BENCHMARK(FrameOf2000ObjectsWithEmptyTicks);

}  // namespace

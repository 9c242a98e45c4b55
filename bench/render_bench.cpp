// Whole frames of the renderer at 640 x 480 on the palette display: four scenes in the four
// drawing modes (frames and polygons per second), the same frames split into listing (everything
// before the output pass), sorting and drawing, and a sweep over the number of polygons listed
// and the area they cover.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/render_scene_setup.h"

namespace {

using Clock = std::chrono::steady_clock;

void CountFrames(benchmark::State &state, int32_t polygons) {
    state.counters["polygons"] = polygons;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["poly/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * polygons, benchmark::Counter::kIsRate);
}

void BM_Frame(benchmark::State &state) {
    const int sceneId = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    pvscene::Scene &scene = pvbench::GetScene(sceneId);
    if (scene.count() == 0) {
        state.SkipWithError("model file not readable");
        return;
    }
    int32_t polygons = 0;
    for (auto _ : state) {
        polygons = pvbench::OurFrame(scene, mode);
        benchmark::DoNotOptimize(pv::g_state.frameBits[0]);
    }
    state.SetLabel(std::string(pvbench::SceneName(sceneId)) + " mode " + std::to_string(mode));
    CountFrames(state, polygons);
}

// Listing alone is a frame in the mode that lists and draws nothing; sorting alone is the
// sort of the frame's list; the rest of a frame is drawing. Each part is timed over the same
// number of rounds.
void BM_FrameSplit(benchmark::State &state) {
    const int sceneId = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    pvscene::Scene &scene = pvbench::GetScene(sceneId);
    if (scene.count() == 0) {
        state.SkipWithError("model file not readable");
        return;
    }
    double frame = 0, listing = 0, sorting = 0;
    int64_t rounds = 0;
    int32_t polygons = 0;
    uint16_t order[pv::kMaxFramePolygons];
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        polygons = pvbench::OurFrame(scene, mode);
        Clock::time_point end = Clock::now();
        frame += pvbench::Seconds(end - start);
        start = end;
        pvbench::OurFrame(scene, PV_MODE_NONE);
        end = Clock::now();
        listing += pvbench::Seconds(end - start);
        start = end;
        pv::SortByDepth(pv::g_state.polygonList, polygons, order);
        sorting += pvbench::Seconds(Clock::now() - start);
        ++rounds;
    }
    state.SetLabel(std::string(pvbench::SceneName(sceneId)) + " mode " + std::to_string(mode));
    state.counters["frame_ms"] = frame / rounds * 1e3;
    state.counters["list_ms"] = listing / rounds * 1e3;
    state.counters["sort_ms"] = sorting / rounds * 1e3;
    state.counters["draw_ms"] = (frame - listing - sorting) / rounds * 1e3;
    state.counters["polygons"] = polygons;
}

// The sweep: polygons listed at one picture of covered area, and covered area (in quarter
// pictures) at 1000 polygons.
void SweepFrames(benchmark::State &state, pvscene::Scene &scene, int mode) {
    int32_t polygons = 0;
    for (auto _ : state) {
        polygons = pvbench::OurFrame(scene, mode);
        benchmark::DoNotOptimize(pv::g_state.frameBits[0]);
    }
    CountFrames(state, polygons);
    state.SetLabel("mode " + std::to_string(mode));
}

void BM_SweepPolygons(benchmark::State &state) {
    SweepFrames(state, pvbench::GetSweepScene(static_cast<int>(state.range(0)), 4),
                static_cast<int>(state.range(1)));
}

void BM_SweepArea(benchmark::State &state) {
    SweepFrames(state, pvbench::GetSweepScene(1000, static_cast<int>(state.range(0))),
                static_cast<int>(state.range(1)));
}

const std::vector<int64_t> kModes = {PV_MODE_WIREFRAME, PV_MODE_SOLID, PV_MODE_HALFTONE,
                                     PV_MODE_GOURAUD};

BENCHMARK(BM_Frame)
    ->ArgsProduct({{pvbench::kSpheres, pvbench::kCorridor, pvbench::kTeapot, pvbench::kQuads},
                   kModes})
    ->ArgNames({"scene", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_FrameSplit)
    ->ArgsProduct({{pvbench::kSpheres, pvbench::kCorridor, pvbench::kTeapot, pvbench::kQuads},
                   {PV_MODE_SOLID, PV_MODE_HALFTONE, PV_MODE_GOURAUD}})
    ->ArgNames({"scene", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_SweepPolygons)
    ->ArgsProduct({{500, 1000, 2000, 3000, 4000, 5000}, kModes})
    ->ArgNames({"polygons", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_SweepArea)
    ->ArgsProduct({{1, 2, 4, 8, 12, 16}, kModes})
    ->ArgNames({"quarters", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Drawing a stored graph must not hold the operator up: a whole graph of 6
// channels and 1000 points (title, axes, labels, legend, lines with
// markers) on the VGA screen at most 20 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "graphs/graph_draw.h"
#include "graphs/graph_fonts.h"
#include "graphs/graph_parts.h"
#include "graphs/graph_screen.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace {

constexpr int kChannels = 6;
constexpr int kPoints = 1000;

// Each value is 50 + 40 * sin(i / 50 + k), so every curve stays between 10 and 90 and runs one
// radian ahead of the channel before it. At i = 0 channel 0 gives 50 and channel 1 about 83.7; a
// wave takes about 314 points, so 1000 points hold just over three.
vtx::GraphPoints sineWaves() {
    vtx::GraphPoints points(kChannels);
    for (int k = 0; k < kChannels; ++k) {
        points.names[static_cast<std::size_t>(k)] = "CHAN_" + std::to_string(k + 1);
    }
    for (int i = 0; i < kPoints; ++i) {
        std::vector<double> point;
        for (int k = 0; k < kChannels; ++k) {
            point.push_back(50 + 40 * std::sin(i / 50.0 + k));
        }
        points.add(point, "01/01/25", "12:00:00", kPoints);
    }
    return points;
}

void drawStoredGraph(benchmark::State& state) {
    const std::filesystem::path home = vtx::MakeTempDirectory("vantrix-bench-graph");
    // This overload of copy_file throws when a font is missing, which ends the run before any
    // timing.
    for (const char* font : {"Helv12.GFN", "Helv8.GFN"}) {
        std::filesystem::copy_file(std::filesystem::path(VANTRIX_SAMPLE_HOME) / font, home / font);
    }
    {
        // The inner block destroys the machine before remove_all deletes the directory it was
        // built on.
        vtx::VirtualMachine vm(home);
        vtx::Machine machine = vm.machine();
        vtx::GraphParts parts(machine, "");
        vtx::bench::CountingReporter reporter;
        parts.reporter = &reporter;
        parts.global.ProgramDir = "C:\\";
        parts.global.MonitorType = 7;
        // The || enters graphics only once the fonts have loaded.
        if (!vtx::LoadGraphFonts(parts) || !vtx::EnterGraphics(parts)) {
            state.SkipWithError("no graphics screen");
        } else {
            vtx::SetPlotArea(parts.graph);
            parts.graph.colours = {4, 1, 2, 5, 6, 9};
            parts.graph.set(vtx::graph_entry::kChannels, kChannels);
            parts.graph.set(vtx::graph_entry::kPoints, kPoints);
            parts.graph.title = "Six channels_a thousand points";
            // Built once, ahead of the loop, so computing the sines stays out of the time.
            const vtx::GraphPoints points = sineWaves();
            for (auto _ : state) {
                // Scaling is timed together with the drawing.
                vtx::ScaleGraph(parts.graph, points);
                vtx::DrawGraph(parts, points, vtx::GraphRedraw::Everything);
                benchmark::DoNotOptimize(vm.graphics.revision());
            }
        }
        // Reached after a skipped run too.
        vm.disk.closeAll();
    }
    std::filesystem::remove_all(home);
}

}  // namespace

BENCHMARK(drawStoredGraph)->Unit(benchmark::kMillisecond);

// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a 50-megapixel pair in the window: the project read, both pictures decoded in full
// by the core decoder and brought down to their previews (everything the open does before the
// window takes the project). As camera JPEGs and as PPM files.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/Synth.h"
#include "ui/window/ProjectLoad.h"

namespace {

constexpr unsigned kWidth = 8660, kHeight = 5774; // 50 megapixels, 3:2

struct Projects {
    std::string jpeg, ppm;
};

std::string writeProject(const std::filesystem::path& dir, const char* name, const std::string& a,
                         const std::string& b)
{
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << a << '\n' << b << '\n';
    return path;
}

const Projects& projects()
{
    static const Projects p = [] {
        const auto dir = std::filesystem::temp_directory_path() / "graniva-open-bench";
        std::filesystem::create_directories(dir);
        Projects q;
        std::string names[2][2];
        for (unsigned k = 0; k < 2; ++k) {
            synth::Options o;
            o.width = kWidth;
            o.height = kHeight;
            o.grains = kWidth * kHeight / 4000;
            o.seed = 1 + k;
            const ImgCouleur picture = synth::make(o).picture;
            names[k][0] = (dir / ("picture" + std::to_string(k) + ".ppm")).string();
            names[k][1] = (dir / ("picture" + std::to_string(k) + ".jpg")).string();
            picture.savePPM(names[k][0].c_str());
            // The toolkit writes the JPEG; it is never asked to read one this large.
            QImage image(picture.width, picture.height, QImage::Format_RGB32);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    image.setPixel(x, y, picture.data[static_cast<std::size_t>(y) * kWidth + x] | 0xFF000000u);
            image.save(QString::fromStdString(names[k][1]), "JPEG", 90);
        }
        q.ppm = writeProject(dir, "ppm.prj", names[0][0], names[1][0]);
        q.jpeg = writeProject(dir, "jpeg.prj", names[0][1], names[1][1]);
        return q;
    }();
    return p;
}

void open(benchmark::State& state, const std::string& project)
{
    for (auto _ : state) {
        const ProjectLoad load = loadProject(project, {QSize(491, 111), QSize(491, 111)});
        if (!load.ok) {
            state.SkipWithError(load.reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(load.previews[1].constBits());
    }
    state.counters["megapixels"] = 2.0 * kWidth * kHeight / 1e6;
}

void OpenProject_Jpeg50MP(benchmark::State& state)
{
    open(state, projects().jpeg);
}
void OpenProject_Ppm50MP(benchmark::State& state)
{
    open(state, projects().ppm);
}

BENCHMARK(OpenProject_Jpeg50MP)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OpenProject_Ppm50MP)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

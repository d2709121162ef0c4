// Seeding the shipped starter content (templates, default icons,
// placeholder images) into fresh data folders, as the embedded backend does
// on its first start, and seeding again, as it does on every later start.
// Prints the medians of wall-clock and processor time and exits with 1 when
// a fresh seed takes 2 s or more.
//
//   build/bin/inkvane_seed_bench [RUNS]
#include "core/DataPaths.h"
#include "server/ServerContext.h"
#include "server/StarterContentSeeder.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace inkvane;

namespace {

// Times the same seeding step twice per run against a data folder of that run: first while the
// folder is new, then with the content in place. Wall-clock and processor times are collected in
// four lists, reduced to medians at the end. The exit status depends only on the median wall-clock
// time of the fresh seeds, not on the slowest one.
constexpr double targetMs = 2000;

// Adds user and system time for the whole process, all threads included, so a difference of two
// readings can exceed the wall-clock time.
double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Timing {
    double wallMs;
    double processorMs;
};

template <typename Work>
Timing timed(Work work)
{
    const double processorStart = processorMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), processorMs() - processorStart};
}

// Takes its own copy to sort, leaving the caller's list alone. The list must not be empty; an even
// count gives the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi returns 0 for text that is not a number, and the maximum raises that to 1, so the
    // medians below have at least one value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const auto resources = DataPaths::resourceDirectory();
    const auto scratch = std::filesystem::temp_directory_path() / ("inkvane-seed-bench-" + std::to_string(::getpid()));
    std::vector<double> freshWall, freshProcessor, againWall, againProcessor;
    std::size_t images = 0;
    std::size_t templates = 0;
    for (int run = 0; run < runs; ++run) {
        ServerOptions options;
        options.dataDirectory = scratch / std::to_string(run);
        ServerContext context(options);
        StarterContentSeeder seeder(context, "http://127.0.0.1:47615");
        // Loading the content from the resources is part of the timed work. The two counts are
        // kept only for the report.
        const auto seed = [&] {
            const auto content = StarterContent::load(resources);
            images = content.images().size();
            templates = content.templates().size();
            seeder.seed(content);
        };
        // The order matters: the first call fills the folder that the second one finds seeded.
        const Timing fresh = timed(seed);
        const Timing again = timed(seed);
        freshWall.push_back(fresh.wallMs);
        freshProcessor.push_back(fresh.processorMs);
        againWall.push_back(again.wallMs);
        againProcessor.push_back(again.processorMs);
    }
    // Each run's context has gone out of scope by now, so the folders can go in one step.
    std::filesystem::remove_all(scratch);

    std::printf("starter content: %zu images, %zu templates; %d runs\n", images, templates, runs);
    std::printf("fresh data folder: median %.0f ms (processor %.0f ms), slowest %.0f ms; target < %.0f ms\n",
                median(freshWall), median(freshProcessor), *std::max_element(freshWall.begin(), freshWall.end()),
                targetMs);
    std::printf("seeded already:    median %.1f ms (processor %.1f ms)\n", median(againWall), median(againProcessor));
    return median(freshWall) < targetMs ? 0 : 1;
}

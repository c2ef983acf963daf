// Storing the settings as the title's set-up frames do, once per frame of
// its fade-in: a write of the whole file each time against a store that
// writes only what changed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/app/config_data.h"
#include "game/app/settings_file.h"

namespace {

// A folder with "config/" that is the current directory while it lives.
class SettingsFolder {
 public:
  SettingsFolder() {
    previous_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() / "tw_settings_bench";
    std::filesystem::create_directories(path_ / "config");
    std::filesystem::current_path(path_);
  }
  ~SettingsFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path previous_, path_;
};

void WriteEveryFrame(benchmark::State& state) {
  SettingsFolder folder;
  ConfigData config;
  config.SetDefaults();
  for (auto _ : state) benchmark::DoNotOptimize(StoreConfigFile(config));
}
BENCHMARK(WriteEveryFrame)->Unit(benchmark::kMicrosecond);

void StoreUnchanged(benchmark::State& state) {
  SettingsFolder folder;
  SettingsFile settings;
  ConfigData config;
  settings.Load(&config);
  for (auto _ : state) benchmark::DoNotOptimize(settings.Store(config));
}
BENCHMARK(StoreUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

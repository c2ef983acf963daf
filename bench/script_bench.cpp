// The interpreter step over a long script, and the label search across it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/app/capp.h"
#include "game/script/cscript.h"
#include "game/script/variable_table.h"
#include "platform/headless/headless_backend.h"

namespace {

// Generates script text, writes it to the temporary directory and times CSCRIPT::Execute on it.
// RunScript serves both benchmarks and gives each iteration a new script and variable table, so no
// run sees the variables of the one before. kLines sets the length of the scripts and the line
// count behind the reported rates.
constexpr int kLines = 10000;

// Binary mode keeps the \r\n endings as written. The temporary stream closes at the end of its
// statement, so the file is complete before its path is returned.
std::string WriteScript(const char* name, const std::string& content) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

// Messages with their text lines, variables with expressions, and branches,
// ending in ExitScp on the last line.
std::string StoryScript() {
  std::string s = "#VarNum,\"n\",0;\r\n#VarStr,\"name\",\"hero\";\r\n#VarStr,\"s\",\"\";\r\n";
  int lines = 3;
  while (lines < kLines - 1) {
    s += "#MsgDraw,\"MSG1Lay\",\"voice\";\r\n[name]は歩いた。その日は晴れていた。\r\n;\r\n";
    // By C's rules n runs 6, 4, 0 and round again, so the test for 3 or more below passes twice
    // and fails once in three blocks.
    s += "#VarSet,\"n\",([n]+3)*2%7;\r\n";
    s += "#IF,[n],\">=\",3;\r\n#VarSet,\"s\",\"big [n]\";\r\n#ELSE;\r\n#VarSet,\"name\",\"[name]\";\r\n#ENDIF;\r\n";
    s += "// a comment\r\n";
    lines += 10;
  }
  while (lines < kLines - 1) {
    s += "//\r\n";
    ++lines;
  }
  return s + "#ExitScp;\r\n";
}

// The jump on the first line has to get past 4998 other labels to reach @last, the line before the
// end.
std::string LabelScript() {
  std::string s = "#LabelJump,\"last\";\r\n";
  for (int i = 1; i < kLines - 2; ++i) s += (i % 2 ? "#VarNum,\"x\",1;\r\n" : "@label" + std::to_string(i) + ";\r\n");
  return s + "@last;\r\n#ExitScp;\r\n";
}

void RunScript(benchmark::State& state, const std::string& path) {
  platform::HeadlessBackend backend;
  auto app = std::make_unique<CAPP>();
  for (auto _ : state) {
    state.PauseTiming();
    // Built with the clock stopped, but destroyed at the end of the body with it running, so
    // tearing both down is part of the time.
    VariableTable variables;
    CSCRIPT script(nullptr, path.c_str(), kScriptTopLevel, nullptr, &app->mouseState, nullptr, &variables,
                   nullptr);
    state.ResumeTiming();
    if (script.Execute() != 0 || script.exitRequest != kExitRequested) state.SkipWithError("script failed");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                 benchmark::Counter::kIsRate);
}

void BM_ExecuteStory(benchmark::State& state) { RunScript(state, WriteScript("tw_bench_story.txt", StoryScript())); }
BENCHMARK(BM_ExecuteStory)->Unit(benchmark::kMicrosecond);

void BM_LabelSearchToTheEnd(benchmark::State& state) {
  RunScript(state, WriteScript("tw_bench_label.txt", LabelScript()));
}
BENCHMARK(BM_LabelSearchToTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Gives each test a folder of its own and builds scripts from files written there. FromLines goes
 * through WriteFile and Open, and Open returns a script that is already set running and is tied to
 * the fixture's mouse state and variables.
 */
#include "tests/script/script_fixture.h"

#include <fstream>
#include <random>

ScriptTest::ScriptTest() : startFolder(std::filesystem::current_path()) {
  std::random_device random;
  folder = std::filesystem::temp_directory_path() / ("tw_script_" + std::to_string(random()));
  std::filesystem::create_directories(folder);
}

ScriptTest::~ScriptTest() {
  // The folder is left before it is removed, since some systems refuse to delete the current
  // directory. Errors go to ignored, as a destructor must not throw.
  std::error_code ignored;
  std::filesystem::current_path(startFolder, ignored);
  std::filesystem::remove_all(folder, ignored);
}

std::string ScriptTest::WriteFile(const std::string& name, const std::string& content) {
  const std::filesystem::path path = folder / name;
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps CR LF as given, and the temporary stream closes at the end of the statement,
  // so the file is complete before a script opens it.
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

std::unique_ptr<CSCRIPT> ScriptTest::FromLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  // Each call replaces the script.txt of the one before.
  return Open(WriteFile("script.txt", content));
}

std::unique_ptr<CSCRIPT> ScriptTest::Open(const std::string& path, int mode) {
  auto script = std::make_unique<CSCRIPT>(nullptr, path.c_str(), mode, nullptr, &app.mouseState, nullptr,
                                          &variables, nullptr);
  script->runState = kScriptRunning;
  return script;
}

std::vector<std::string> ScriptTest::Boxes(const char* caption) const {
  std::vector<std::string> texts;
  for (const platform::BoxRecord& box : backend.boxes)
    if (box.caption == caption) texts.push_back(box.text);
  return texts;
}

std::string ErrorText(int line, const char* message) { return std::to_string(line) + message + "\n"; }

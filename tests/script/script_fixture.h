#pragma once
// Scripts run through Execute on the headless backend, with the game's
// application object and one variable table.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/app/capp.h"
#include "game/script/cscript.h"
#include "game/script/variable_table.h"
#include "platform/headless/headless_backend.h"

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest();
  ~ScriptTest() override;

  // A script made of the given lines, each ended by CR LF.
  std::unique_ptr<CSCRIPT> FromLines(const std::vector<std::string>& lines);
  // Writes a file below the test's own folder and returns its path.
  std::string WriteFile(const std::string& name, const std::string& content);
  std::unique_ptr<CSCRIPT> Open(const std::string& path, int mode = kScriptTopLevel);

  // The texts of the boxes shown so far with the given caption.
  std::vector<std::string> Boxes(const char* caption) const;
  std::vector<std::string> ErrorBoxes() const { return Boxes("スクリプトエラー"); }

  platform::HeadlessBackend backend;
  CAPP app;
  VariableTable variables;
  std::filesystem::path folder;

 private:
  std::filesystem::path startFolder;  // tests may change to `folder`
};

// The text of an error box.
std::string ErrorText(int line, const char* message);

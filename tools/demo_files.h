#pragma once
// Where the demo data generator writes: paths below one root folder, their
// parent folders made on demand; remembers every file and the first failure.
#include <string>
#include <vector>

#include "tools/demo_canvas.h"
#include "tools/demo_sound.h"

namespace tools {

class DemoFiles {
 public:
  explicit DemoFiles(std::string root);

  // `path` is relative to the root, with '/' separators.
  void Picture(const std::string& path, const Canvas& canvas);
  void Bytes(const std::string& path, const std::string& bytes);
  void Wave(const std::string& path, const Samples& samples);
  void Ogg(const std::string& path, const Samples& samples, float quality = 0.2f);

  bool ok() const { return failed_.empty(); }
  const std::string& failed() const { return failed_; }
  const std::vector<std::string>& written() const { return written_; }

 private:
  std::string Prepare(const std::string& path);
  void Done(const std::string& path, bool ok);

  std::string root_;
  std::string failed_;
  std::vector<std::string> written_;
};

}  // namespace tools

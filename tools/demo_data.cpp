#include "tools/demo_data.h"

#include <filesystem>

#include "tools/demo_audio.h"
#include "tools/demo_files.h"
#include "tools/demo_interface.h"
#include "tools/demo_pictures.h"
#include "tools/demo_scripts.h"

namespace tools {

DemoDataResult WriteDemoData(const std::string& root) {
  DemoFiles files(root);
  WriteInterfacePictures(files);
  WriteGalleryPictures(files);
  WriteStoryPictures(files);
  WriteScripts(files);
  WriteSounds(files);
  // A game folder ships with the folders its settings and saves go to.
  std::error_code error;
  for (const char* folder : {"config", "save"}) std::filesystem::create_directories(root + "/" + folder, error);
  return {files.ok(), files.failed(), files.written()};
}

}  // namespace tools

#pragma once
// Ogg Vorbis through libvorbisfile, on a stdio stream the caller opened.
#include <cstdio>
#include <memory>

#include "engine/sound/csounddecorder.h"

struct OggVorbis_File;
struct vorbis_info;

namespace Kestrune::SOUND {

class COggDecorder : public CSoundDecorder {
 public:
  COggDecorder();
  ~COggDecorder() override;
  COggDecorder(const COggDecorder&) = delete;
  COggDecorder& operator=(const COggDecorder&) = delete;

  // Takes `file` (closed on failure, and by Close after success). 1 or 0.
  int Open(std::FILE* file);

  bool IsOpen() const override { return opened != 0; }
  int Channels() const override;
  int Rate() const override;
  int Rewind() override;
  void Close() override;

  std::unique_ptr<OggVorbis_File> vorbisFile;  // libvorbisfile's decoder state
  vorbis_info* info = nullptr;
  std::FILE* file = nullptr;
  int link = 0;
  unsigned char opened = 0;

 protected:
  long Decode(char* buffer, std::uint32_t length) override;
};

}  // namespace Kestrune::SOUND

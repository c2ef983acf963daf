/*
 * Serves Ogg Vorbis samples to the Read loop of CSoundDecorder, which drives Decode and Rewind.
 * Open has to succeed first. From then on libvorbisfile owns the stream, and Close ends both
 * through ov_clear.
 */
#include "engine/sound/coggdecorder.h"

#include <vorbis/vorbisfile.h>

#include <climits>

namespace Kestrune::SOUND {

COggDecorder::COggDecorder() : vorbisFile(std::make_unique<OggVorbis_File>()) {}

COggDecorder::~COggDecorder() { Close(); }

int COggDecorder::Channels() const { return info ? info->channels : 0; }
int COggDecorder::Rate() const { return info ? static_cast<int>(info->rate) : 0; }

int COggDecorder::Open(std::FILE* stream) {
  Close();
  file = stream;
  if (file == nullptr) return 0;
  // A failed open leaves the stream with its caller, so it is closed here with fclose.
  if (ov_open_callbacks(file, vorbisFile.get(), nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(file);
    file = nullptr;
    return 0;
  }
  info = ov_info(vorbisFile.get(), -1);
  if (info == nullptr) {
    ov_clear(vorbisFile.get());  // closes the file
    file = nullptr;
    return 0;
  }
  opened = 1;
  return 1;
}

int COggDecorder::Rewind() { return opened && ov_pcm_seek(vorbisFile.get(), 0) == 0 ? 1 : 0; }

void COggDecorder::Close() {
  if (opened) ov_clear(vorbisFile.get());
  opened = 0;
  file = nullptr;
  info = nullptr;
}

long COggDecorder::Decode(char* buffer, std::uint32_t length) {
  const int chunk = length > INT_MAX ? INT_MAX : static_cast<int>(length);
  // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples.
  return ov_read(vorbisFile.get(), buffer, chunk, 0, 2, 1, &link);
}

}  // namespace Kestrune::SOUND

#pragma once
// A data file loaded whole into memory, from disk or from a pack archive,
// with a read cursor, line and block readers, whole-file writing and export
// to a temporary file. Results are small codes, 0 = success.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestrune::SYSTEM {

class CFILE final {
 public:
  CFILE() = default;
  ~CFILE() { Close(); }
  CFILE(const CFILE&) = delete;
  CFILE& operator=(const CFILE&) = delete;

  // The content, followed by one 0 byte; null when nothing is loaded.
  virtual char* GetData();
  virtual std::uint32_t GetSize();
  // Frees the content and deletes a temporary file made by MakeTempFile.
  virtual int Close();
  // -1 empty name, 1 not deleted, 0 deleted (the object's name is emptied).
  virtual int Delete(const std::string& name);
  // 0 loaded, 2 size unreadable, 3 no memory, 4 not found or read error,
  // 5 closing the source failed. A plain file wins over an archive member.
  virtual int Open(const std::string& name);
  // Moves the content into a new temporary file whose path becomes the
  // name; 0, or 2 with the content kept.
  virtual int MakeTempFile(int force);
  // One line ended by CR LF (not copied): 0 a line, 1 at the end, 2 the
  // buffer filled first (the rest follows on the next call), 3 no content.
  virtual int ReadLine(char* buffer, int capacity);
  // Copies `count` bytes, or those that remain: 0, 1 at the end, 2 no content.
  virtual int Read(void* to, std::size_t count);
  // 0 written, 1 not opened, 2 write failed, 3 close failed; on failure the
  // old file stays whole. The object's own content is not touched.
  virtual int WriteWholeFile(const std::string& name, const void* from, std::size_t count);
  virtual int SaveTo(const std::string& name);

  const std::string& FileName() const { return fileName; }
  bool DeletesOnClose() const { return deleteOnClose != 0; }

 private:
  int Load(const std::string& name);

  std::string fileName;
  int deleteOnClose = 0;
  char* fileData = nullptr;
  std::uint32_t fileSize = 0;
  std::size_t readCursor = 0;  // offset into fileData, at most fileSize
};

}  // namespace Kestrune::SYSTEM

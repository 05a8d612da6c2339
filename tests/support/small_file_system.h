#pragma once
// A file system of 64 KiB mounted for a test (root only) at a folder of its own, which the
// test can fill up to see how the program meets a full disk.
#include <string>

namespace vigil::test {

class SmallFileSystem {
 public:
  // Creates `folder` and mounts the file system there.
  explicit SmallFileSystem(const std::string& folder);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return m_mounted; }
  int MountError() const { return m_mountError; }

  // Writes a filler file until no byte more fits; true when the disk ended up full.
  bool Fill();
  // Removes the filler.
  void Empty();

 private:
  std::string m_folder;
  bool m_mounted = false;
  int m_mountError = 0;
};

}  // namespace vigil::test

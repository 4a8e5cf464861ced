// Test helpers for XML files: a control block that the tests fill as a
// compiled program would and hand to CBL_XMLIO_INTERFACE at an odd address
// (program blocks may be unaligned), and a scratch folder of real files.
#ifndef CBLXML_TESTS_XMLFILE_XMLFILE_FIXTURE_HPP
#define CBLXML_TESTS_XMLFILE_XMLFILE_FIXTURE_HPP

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cblxml.h"

namespace cblxml_test {

// One file's control block and the name field it points at.
struct FileBlock {
  XmlFileControlBlock block;
  std::string name;  // the program's field, padded as the program pads it

  FileBlock() { std::memset(&block, 0, sizeof block); }

  // Points file_name at the field: the text padded with spaces to width
  // (no padding when width is 0).
  void setName(const std::string &text, size_t width = 0) {
    name = text;
    if (width > name.size()) name.append(width - name.size(), ' ');
    block.file_name = name.empty() ? nullptr : &name[0];
    block.file_name_length = static_cast<uint32_t>(name.size());
  }

  // Runs one operation as a program would: the block copied to an odd
  // address, the call, the block copied back.  Returns the status.
  int32_t call(uint8_t operation, void *argument = nullptr) {
    block.operation = operation;
    std::vector<unsigned char> area(sizeof block + 1);
    std::memcpy(area.data() + 1, &block, sizeof block);
    CBL_XMLIO_INTERFACE(reinterpret_cast<XmlFileControlBlock *>(area.data() + 1), argument);
    std::memcpy(&block, area.data() + 1, sizeof block);
    return block.status;
  }
  int32_t open(uint8_t mode) {
    block.open_mode = mode;
    return call(CBLXML_OPERATION_OPEN);
  }
  int32_t close() { return call(CBLXML_OPERATION_CLOSE); }
};

// A folder of its own for each test, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/cblxml-xmlfile.XXXXXX";
    char *made = mkdtemp(pattern);
    if (made != nullptr) path_ = made;
  }
  ~ScratchFolder() {
    if (!path_.empty()) {
      std::string command = "rm -rf '" + path_ + "'";
      if (std::system(command.c_str()) != 0) std::perror("rm");
    }
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  std::string write(const std::string &name, const std::string &content) const {
    std::string where = file(name);
    std::ofstream out(where, std::ios::binary);
    out << content;
    return where;
  }

 private:
  std::string path_;
};

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool fileExists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace cblxml_test

#endif

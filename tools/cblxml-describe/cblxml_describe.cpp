// cblxml-describe: writes the XML file copybooks of a GnuCOBOL program
// from the copybook of its records (see cblxml_describe.hpp for the
// annotation form).
//
//   cblxml-describe [options] RECORDS.cpy    write BASE.cpy, BASE-addresses.cpy
//   cblxml-describe --check RECORDS.cpy      print the item tree the runtime links
//
// Exit status: 0 done; 1 the copybook cannot be mapped (every reason on
// standard error as file:line: reason, nothing written); 2 a file cannot
// be read or written; 3 bad usage.
#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cblxml_describe.hpp"
#include "tree/record_description.h"

namespace {

// Goes to standard output for --help, and to standard error after the message when usage() reports
// a bad command line.
const char kUsage[] =
    "usage: cblxml-describe [--free] [--prefix NAME] [--output BASE]\n"
    "                       [--file-name-size N] RECORDS.cpy\n"
    "       cblxml-describe --check [--free] RECORDS.cpy\n"
    "       cblxml-describe --offsets|--probe [--free] RECORDS.cpy\n"
    "Writes BASE.cpy (WORKING-STORAGE: control block, record descriptions,\n"
    "counters, item descriptors) and BASE-addresses.cpy (the paragraph\n"
    "PREFIX-SET-ADDRESSES).  BASE defaults to the copybook's name less its\n"
    "extension, with -xml added, in the current folder; PREFIX to that name\n"
    "in upper case.  --check prints the item tree the runtime links from the\n"
    "table; --offsets the tool's offsets and sizes; --probe a GnuCOBOL\n"
    "program that prints GnuCOBOL's own.\n";

// Binary mode keeps the bytes as they are on disk, line endings included. *text is set only once
// the file has opened.
bool readFile(const std::string &path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  // Only a real read error counts as failure. An empty file succeeds with empty text, because the
  // fail bit set by inserting nothing lands on buffer, not on in.
  return !in.bad();
}

// Writes through a temporary file renamed into place.
bool writeFile(const std::string &path, const std::string &text) {
  // The temporary name sits in the same folder as the target, so the rename stays within one file
  // system.
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Closing flushes what is still buffered, so an error such as a full disk may show only here.
    // That is why the stream is tested after the close and before the rename.
    out.close();
    if (!out) {
      remove(temporary.c_str());
      return false;
    }
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    remove(temporary.c_str());
    return false;
  }
  return true;
}

// Drops the folder and the last extension: "src/orders.cpy" gives "orders". A dot in first
// position is kept, so ".cpy" stays whole.
std::string baseName(const std::string &path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// A COBOL word of at most 30 characters from a file name.
std::string prefixFrom(const std::string &name) {
  std::string prefix;
  for (char c : name) {
    // The ctype functions are undefined for negative values, which a plain char can hold for bytes
    // above 127.
    unsigned char u = static_cast<unsigned char>(c);
    prefix += isalnum(u) ? static_cast<char>(toupper(u)) : '-';
  }
  while (!prefix.empty() && prefix.front() == '-') prefix.erase(0, 1);
  // The cut comes before the trailing hyphens are trimmed, since cutting at 30 can itself leave a
  // hyphen at the end.
  if (prefix.size() > 30) prefix.resize(30);
  while (!prefix.empty() && prefix.back() == '-') prefix.pop_back();
  // A name with no letters or digits, such as "___", is trimmed to nothing and takes this fixed
  // word.
  return prefix.empty() ? std::string("XMLFILE") : prefix;
}

bool validPrefix(const std::string &prefix) {
  if (prefix.empty() || prefix.size() > 30 || prefix.front() == '-' || prefix.back() == '-')
    return false;
  // At least one letter is required: "12-3" is refused, "1-A" passes.
  bool letter = false;
  for (char c : prefix) {
    unsigned char u = static_cast<unsigned char>(c);
    if (isalpha(u)) letter = true;
    else if (!isdigit(u) && c != '-') return false;
  }
  return letter;
}

// Returns the bad-usage status so that main can report and leave in one statement.
int usage(const std::string &message) {
  std::cerr << "cblxml-describe: " << message << "\n" << kUsage;
  return 3;
}

}  // namespace

int main(int argc, char **argv) {
  // The modes exclude each other; if several are given, the last one on the command line wins.
  enum { Generate, Check, Offsets, Probe } mode = Generate;
  bool free_format = false;
  std::string prefix, output, input;
  unsigned long file_name_size = 256;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // Takes the next argument as the option's value and advances i, so the loop doesn't read it
    // again as an option. It returns false when the option is the last argument. A value beginning
    // with a hyphen is still taken as the value.
    auto value = [&](std::string *out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (argument == "--check") {
      mode = Check;
    } else if (argument == "--offsets") {
      mode = Offsets;
    } else if (argument == "--probe") {
      mode = Probe;
    } else if (argument == "--free") {
      free_format = true;
    } else if (argument == "--prefix") {
      if (!value(&prefix)) return usage("--prefix needs a name");
      // Upper-cased before the test, so a prefix typed in lower case is accepted.
      for (char &c : prefix) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
      if (!validPrefix(prefix)) return usage("--prefix needs a COBOL word of at most 30 characters");
    } else if (argument == "--output" || argument == "-o") {
      if (!value(&output)) return usage("--output needs a base name");
    } else if (argument == "--file-name-size") {
      std::string size;
      // Allowing only one to five digits keeps std::stoul from throwing; the largest value
      // reaching it is 99999, which the range test below then refuses.
      if (!value(&size) || size.empty() || size.size() > 5 ||
          size.find_first_not_of("0123456789") != std::string::npos)
        return usage("--file-name-size needs a number of bytes, 1 to 65535");
      file_name_size = std::stoul(size);
      if (file_name_size < 1 || file_name_size > 65535)
        return usage("--file-name-size needs a number of bytes, 1 to 65535");
    } else if (!argument.empty() && argument[0] == '-') {
      return usage("unknown option " + argument);
    } else if (input.empty()) {
      input = argument;
    } else {
      return usage("one copybook at a time");
    }
  }
  if (input.empty()) return usage("no copybook given");

  std::string text;
  if (!readFile(input, &text)) {
    std::cerr << "cblxml-describe: cannot read " << input << ": " << strerror(errno) << "\n";
    return 2;
  }
  cblxml_describe::Copybook copybook;
  std::vector<cblxml_describe::Diagnostic> errors;
  // Errors are gathered in a list, so one run prints them all before any output is produced.
  if (!cblxml_describe::readCopybook(input, text, free_format, &copybook, &errors)) {
    for (const cblxml_describe::Diagnostic &error : errors) std::cerr << error.text() << "\n";
    return 1;
  }
  // Warnings go to standard error and leave the exit status alone, so they don't mix with what the
  // print modes write to standard output.
  for (const cblxml_describe::Diagnostic &warning : copybook.warnings)
    std::cerr << warning.file << ":" << warning.line << ": warning: " << warning.reason << "\n";
  for (const cblxml_describe::Record &record : copybook.records) {
    // Each counter is charged 4 bytes and the total must fit a signed 32-bit size. 536870911
    // counters need 2147483644 bytes and pass; one more needs 2147483648 and is refused. The
    // product is computed in 64 bits so that it can't wrap below the limit. This runs ahead of
    // every mode.
    if (static_cast<uint64_t>(record.counter_count) * 4 > 0x7FFFFFFF) {
      std::cerr << input << ":" << record.items[0].line << ": the record needs "
                << record.counter_count << " occurrence counters, more than a program can hold\n";
      return 1;
    }
  }

  if (mode == Check) {
    cblxml_describe::NativeTable table(copybook);
    // Linking must come before the description, which prints the tree from these same records.
    xe_xml_rec_link(table.records(), table.count());
    std::cout << cblxml_describe::describeLinkedRecords(table.records(), table.count());
    return 0;
  }
  if (mode == Offsets) {
    std::cout << cblxml_describe::itemOffsets(copybook);
    return 0;
  }
  if (mode == Probe) {
    size_t slash = input.rfind('/');
    std::cout << cblxml_describe::writeOffsetProbe(
        copybook, slash == std::string::npos ? input : input.substr(slash + 1));
    return 0;
  }

  // Base may include a folder, and each file's ending is appended to it. For "src/orders.cpy" with
  // no options it is "orders-xml", in the current folder, and the prefix becomes "ORDERS-XML".
  std::string base = output.empty() ? baseName(input) + "-xml" : output;
  cblxml_describe::GenerateOptions options;
  options.prefix = prefix.empty() ? prefixFrom(baseName(base)) : prefix;
  options.source_name = input.substr(input.rfind('/') == std::string::npos ? 0 : input.rfind('/') + 1);
  options.addresses_name = baseName(base) + "-addresses.cpy";
  options.file_name_size = static_cast<uint32_t>(file_name_size);
  std::string storage = cblxml_describe::writeStorageCopybook(copybook, options);
  std::string addresses = cblxml_describe::writeAddressesCopybook(copybook, options);
  // Both texts are complete before the first write. If the storage copybook can't be written, the
  // addresses copybook isn't attempted.
  if (!writeFile(base + ".cpy", storage) || !writeFile(base + "-addresses.cpy", addresses)) {
    std::cerr << "cblxml-describe: cannot write " << base << ".cpy or " << base
              << "-addresses.cpy: " << strerror(errno) << "\n";
    return 2;
  }
  return 0;
}

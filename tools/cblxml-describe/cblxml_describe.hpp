// cblxml-describe: the record description generator for GnuCOBOL programs.
//
// A GnuCOBOL program keeps its ordinary record description in a copybook;
// this tool reads it (with a short XML annotation on the lines whose items
// map to XML differently from the default) and writes what a compiler with
// XML-file support would lay out for the file: the control block, the
// record description table, the item descriptors and the occurrence
// counters, as WORKING-STORAGE items whose bytes are the native layout of
// include/cblxml_layouts.h, and a paragraph that fills in the run-time
// addresses with SET ... TO ADDRESS OF.
//
// The annotation, on the item's line, in a comment the compiler ignores:
//   05 ORDER-ID  PIC 9(6).          *> XML ATTRIBUTE id
// (it may go on over comment lines right after the item's, each one
// beginning "*> XML"; in fixed format it must end by column 72).
// Words after "*> XML" (keywords in any case; a name that is also a
// keyword is written in quotes):
//   name or "name"           the element or attribute name (as written)
//   ELEMENT                  an element (the default)
//   ATTRIBUTE                an attribute of the parent's element
//   TEXT                     the parent element's text content
//   PROCESSING-INSTRUCTION   a processing instruction of the parent element
//   HOLDS-NAME               holds the parent's element or attribute name
//   HOLDS-NAMESPACE          holds the parent's namespace URI
//   NAMESPACE "uri"          the element's or attribute's namespace URI
//   ALWAYS-MAXIMUM           always written with all its occurrences
// Without an annotation an item is an element named by its lower-cased
// data name; an elementary FILLER without one is not mapped.
#ifndef CBLXML_TOOLS_DESCRIBE_HPP
#define CBLXML_TOOLS_DESCRIBE_HPP

#include <stdint.h>

#include <string>
#include <vector>

#include "cblxml_layouts.h"

namespace cblxml_describe {

// How an item maps to XML.
enum class XmlKind {
  Element,
  Attribute,
  Text,
  ProcessingInstruction,
  HoldsName,
  HoldsNamespace,
  NotMapped  // an elementary FILLER without annotation: no descriptor
};

// One data description entry, as read and as laid out.
struct Item {
  int line = 0;                 // line of its level number
  unsigned level = 0;           // 1 to 49
  std::string data_name;        // upper case; empty for FILLER
  std::string picture;          // as written, empty when none
  int usage_clause = -1;        // CBLXML_USAGE_* of its own USAGE clause, -1 none
  int sign_clause = 0;          // 0 none, 1 LEADING, 2 TRAILING
  bool sign_separate = false;
  bool justified = false;
  bool blank_when_zero = false;
  uint32_t occurs = 0;          // 0: does not repeat

  // The annotation.
  XmlKind kind = XmlKind::Element;
  std::string xml_name;         // the name to store (after defaults)
  bool name_written = false;    // the annotation gave the name
  std::string namespace_uri;     // own (NAMESPACE) or inherited from the parent element
  bool namespace_written = false;  // the annotation gave NAMESPACE (maybe "")
  bool always_maximum = false;

  // Laid out.
  int parent = -1;              // index in the record's items, -1 for the root
  bool group = false;
  uint32_t offset = 0;          // of the first occurrence, from the record start
  uint32_t size = 0;            // of one occurrence
  uint32_t flags = 0;           // CBLXML_ITEM_*
  uint32_t name_length = 0;     // stored name, or the holder's size with 0x08
  uint32_t namespace_length = 0;
  uint8_t category_code = 0, usage_code = 0, sign_code = 0;
  uint8_t format_byte_1 = 0, format_byte_2 = 0;
  std::string format;           // the picture of a numeric-edited item
};

// The clauses an elementary item's layout depends on, its own or those of
// the nearest group that has them.
struct ElementaryClauses {
  uint32_t usage = CBLXML_USAGE_NONE;  // CBLXML_USAGE_*
  int sign_clause = 0;                 // 0 none, 1 LEADING, 2 TRAILING
  bool sign_separate = false;
};

// The size, codes, digits, scale and format of an elementary item from
// its picture (item->picture) and clauses; false with the reason in
// *refusal when the item cannot be laid out.
bool layoutElementaryItem(const ElementaryClauses &clauses, Item *item, std::string *refusal);

// A picture with its repetition counts written out ("9(3)V9" is "999V9");
// *ok false when a count is not 1 to 999999 or the picture is too long.
std::string expandPicture(const std::string &picture, bool *ok);

// One level-01 record; items[0] is the 01 item.
struct Record {
  std::vector<Item> items;
  // Items that get a descriptor, in table order (indexes into items).
  std::vector<size_t> table;
  uint32_t counter_count = 0;   // root counter_span + 1
};

// A refusal or a warning: file, line and reason.
struct Diagnostic {
  std::string file;
  int line = 0;
  std::string reason;
  std::string text() const;  // "file:line: reason"
};

struct Copybook {
  std::vector<Record> records;
  // What the tool read as written but looks like a mistake (an annotation
  // word that resembles a keyword): file, line and reason.
  std::vector<Diagnostic> warnings;
};

// Reads a copybook (fixed format: columns 8 to 72; free format when
// free_format) into *out.  Returns false, with every refusal in *errors,
// when anything cannot be mapped; *out is then not to be used.
bool readCopybook(const std::string &file, const std::string &text, bool free_format,
                  Copybook *out, std::vector<Diagnostic> *errors);

// Names the generated items begin with (a COBOL word, upper case).
struct GenerateOptions {
  std::string prefix;             // e.g. "ORDERS"
  std::string source_name;        // the copybook read, for the header comment
  std::string addresses_name;     // the procedure copybook, for the header
  uint32_t file_name_size = 256;  // bytes of <prefix>-FILE-NAME
};

// The WORKING-STORAGE copybook: control block, file name, record
// descriptions, counters and item descriptors.
std::string writeStorageCopybook(const Copybook &copybook, const GenerateOptions &options);
// The PROCEDURE DIVISION copybook: the paragraph <prefix>-SET-ADDRESSES.
std::string writeAddressesCopybook(const Copybook &copybook, const GenerateOptions &options);

// A GnuCOBOL program that includes the record copybook and prints, for
// each named item, "path|offset|size" as GnuCOBOL lays it out (offset from
// the record's address, size of one occurrence); itemOffsets gives the
// same lines from the tool's own layout.
std::string writeOffsetProbe(const Copybook &copybook, const std::string &record_copybook);
std::string itemOffsets(const Copybook &copybook);

// The table in memory, byte for byte as the generated copybook lays it
// out, with counters and a zero-filled record area per record.
class NativeTable {
 public:
  explicit NativeTable(const Copybook &copybook);
  RecordDescription *records() { return reinterpret_cast<RecordDescription *>(entries_.data()); }
  uint32_t count() const { return count_; }

 private:
  uint32_t count_ = 0;
  std::vector<uint64_t> entries_;
  std::vector<std::vector<uint64_t>> descriptors_;
  std::vector<std::vector<uint32_t>> counters_;
  std::vector<std::vector<uint8_t>> areas_;
};

// The item tree of count linked record descriptions (after
// xe_xml_rec_link), one line per item with level, kind, XML name,
// namespace, offset, size, occurrences, counter index and span, and the
// conversion words the data conversion library is given.  Reads program
// memory through copies, so the table may lie anywhere.
std::string describeLinkedRecords(const RecordDescription *records, uint32_t count);

}  // namespace cblxml_describe

#endif

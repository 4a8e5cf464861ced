// generate-documents: writes the deterministic documents that the XML PARSE
// benchmark reads.  The same kind, size and depth always give the same bytes
// (a fixed-seed generator, no clock, no locale), so figures taken on
// different days compare.
//
//   generate-documents KIND MEGABYTES OUTPUT [--depth N]
//
// KIND:
//   records     many small records, each with two attributes and short texts
//               (the shape of a batch file of business records)
//   text        paragraphs of running text with predefined, numeric and
//               supplementary-plane character references
//   attributes  elements carrying a dozen attributes each, a few values
//               with references
//   nested      subtrees nested N levels deep (N elements open at once,
//               the root included), repeated under one root
//   flat        the same elements as "nested" of the same size, all
//               siblings under the root: the same bytes in another order,
//               so the two compare per byte
//   longtext    one element holding a single text node of the whole size,
//               after one reference (one run the parser delivers in pieces)
//
// MEGABYTES is a whole number of 10^6 bytes; the document stops at the first
// record boundary (a whole subtree for nested and flat) at or past that
// size.  --depth defaults to CBLXML_MAX_NESTING_DEPTH, the deepest nesting a
// parse accepts.  Exit status 0 on success, 1 when the output cannot be
// written, 2 on a wrong command line.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "cblxml.h"

namespace {

constexpr uint64_t kBytesPerMegabyte = 1000000;

// A 64-bit linear congruential generator (Knuth's MMIX constants): enough
// variety for names and amounts, and the same sequence on every machine.
class DeterministicSequence {
 public:
  explicit DeterministicSequence(uint64_t seed) : state_(seed) {}

  // A value in [0, bound); bound must not be 0.
  uint32_t below(uint32_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>((state_ >> 33) % bound);
  }

 private:
  uint64_t state_;
};

// Collects output in a block and writes it in large pieces.
class DocumentWriter {
 public:
  explicit DocumentWriter(FILE *stream) : stream_(stream) { block_.reserve(kBlockSize); }

  void append(const std::string &piece) { append(piece.data(), piece.size()); }
  void append(const char *piece) { append(piece, strlen(piece)); }
  void append(const char *piece, size_t length) {
    block_.append(piece, length);
    written_ += length;
    if (block_.size() >= kBlockSize) flush();
  }

  // Writes what is buffered; false once any write has failed.
  bool flush() {
    if (!block_.empty() && fwrite(block_.data(), 1, block_.size(), stream_) != block_.size()) {
      failed_ = true;
    }
    block_.clear();
    return !failed_;
  }

  uint64_t written() const { return written_; }

 private:
  static constexpr size_t kBlockSize = 1 << 20;
  FILE *stream_;
  std::string block_;
  uint64_t written_ = 0;
  bool failed_ = false;
};

const char *const kWords[] = {
    "account", "balance", "customer", "delivery", "invoice", "ledger",   "order",
    "payment", "quantity", "receipt", "shipment", "supplier", "total",   "warehouse",
    "batch",   "credit",  "debit",    "entry",    "journal", "period",   "record"};
constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

const char *const kCities[] = {"Lyon", "Porto", "Gent", "Turku", "Brno", "Cork", "Graz", "Bergen"};
constexpr uint32_t kCityCount = sizeof kCities / sizeof kCities[0];

// References as a text-heavy document writes them, each standing for one
// character (two UTF-16 units for the last).
const char *const kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;",
                                   "&#233;", "&#xE9;", "&#8364;", "&#x1F600;"};
constexpr uint32_t kReferenceCount = sizeof kReferences / sizeof kReferences[0];

std::string zeroPadded(uint64_t value, int width) {
  char digits[32];
  snprintf(digits, sizeof digits, "%0*llu", width, static_cast<unsigned long long>(value));
  return digits;
}

void writeDeclaration(DocumentWriter &out) {
  out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

void writeRecords(DocumentWriter &out, uint64_t target) {
  DeterministicSequence sequence(1);
  writeDeclaration(out);
  out.append("<records>\n");
  for (uint64_t number = 1; out.written() < target; ++number) {
    std::string record = "  <record id=\"" + zeroPadded(number, 8) + "\" type=\"";
    record += static_cast<char>('A' + sequence.below(4));
    record += "\"><name>";
    record += kWords[sequence.below(kWordCount)];
    record += ' ';
    record += std::to_string(sequence.below(100000));
    record += "</name><amount>";
    record += std::to_string(sequence.below(100000)) + "." + zeroPadded(sequence.below(100), 2);
    record += "</amount><city>";
    record += kCities[sequence.below(kCityCount)];
    record += "</city></record>\n";
    out.append(record);
  }
  out.append("</records>\n");
}

void writeText(DocumentWriter &out, uint64_t target) {
  DeterministicSequence sequence(2);
  writeDeclaration(out);
  out.append("<book>\n");
  for (uint64_t chapter = 1; out.written() < target; ++chapter) {
    out.append("  <chapter number=\"" + std::to_string(chapter) + "\">\n");
    for (int paragraph = 0; paragraph < 8; ++paragraph) {
      std::string text = "    <para>";
      const uint32_t words = 60 + sequence.below(120);
      for (uint32_t word = 0; word < words; ++word) {
        if (word > 0) text += (word % 17 == 0) ? "\n      " : " ";
        // About one word in six is followed by a reference.
        text += kWords[sequence.below(kWordCount)];
        if (sequence.below(6) == 0) text += kReferences[sequence.below(kReferenceCount)];
      }
      text += ".</para>\n";
      out.append(text);
    }
    out.append("  </chapter>\n");
  }
  out.append("</book>\n");
}

// One element whose content is a single run of text, opened by a reference:
// the parser hands such a run over in pieces of about a mebibyte, and each
// piece must cost time for its own characters only.
void writeLongText(DocumentWriter &out, uint64_t target) {
  DeterministicSequence sequence(4);
  writeDeclaration(out);
  out.append("<text>&amp;");
  std::string line;
  while (out.written() < target) {
    line.clear();
    // Words and spaces, a new line now and then; no markup, no reference.
    for (int word = 0; word < 12; ++word) {
      line += kWords[sequence.below(kWordCount)];
      line += ' ';
    }
    line += '\n';
    out.append(line);
  }
  out.append("</text>\n");
}

void writeAttributes(DocumentWriter &out, uint64_t target) {
  DeterministicSequence sequence(3);
  writeDeclaration(out);
  out.append("<table>\n");
  for (uint64_t number = 1; out.written() < target; ++number) {
    std::string row = "  <row key=\"" + zeroPadded(number, 8) + "\"";
    for (int column = 1; column <= 11; ++column) {
      row += " c" + std::to_string(column) + "=\"";
      switch (sequence.below(8)) {
        case 0:
          row += kWords[sequence.below(kWordCount)];
          row += " &amp; ";
          row += kWords[sequence.below(kWordCount)];
          break;
        case 1:
          row += kCities[sequence.below(kCityCount)];
          break;
        default:
          row += std::to_string(sequence.below(1000000));
          break;
      }
      row += '"';
    }
    row += "/>\n";
    out.append(row);
  }
  out.append("</table>\n");
}

// Both shapes use the root <doc> and elements <e></e> (7 bytes each), so a
// nested and a flat document with the same number of elements have the same
// size to the byte.
uint64_t subtreesFor(uint64_t target, uint32_t depth) {
  const uint64_t subtree_bytes = 7ULL * (depth - 1);
  return target / subtree_bytes + (target % subtree_bytes != 0 ? 1 : 0);
}

void writeNested(DocumentWriter &out, uint64_t target, uint32_t depth) {
  const uint64_t subtrees = subtreesFor(target, depth);
  out.append("<doc>");
  for (uint64_t subtree = 0; subtree < subtrees; ++subtree) {
    for (uint32_t level = 1; level < depth; ++level) out.append("<e>", 3);
    for (uint32_t level = 1; level < depth; ++level) out.append("</e>", 4);
  }
  out.append("</doc>\n");
}

void writeFlat(DocumentWriter &out, uint64_t target, uint32_t depth) {
  const uint64_t elements = subtreesFor(target, depth) * (depth - 1);
  out.append("<doc>");
  for (uint64_t element = 0; element < elements; ++element) out.append("<e></e>", 7);
  out.append("</doc>\n");
}

const char kUsage[] =
    "usage: generate-documents KIND MEGABYTES OUTPUT [--depth N]\n"
    "  KIND: records, text, attributes, nested, flat or longtext\n"
    "  MEGABYTES: size in 10^6 bytes (1 to 4000)\n"
    "  --depth N: elements open at once in nested (and the matching flat),\n"
    "             2 to 10000000; default the parse's nesting limit\n";

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4 && !(argc == 6 && strcmp(argv[4], "--depth") == 0)) {
    fputs(kUsage, stderr);
    return 2;
  }
  const std::string kind = argv[1];
  char *end = nullptr;
  const unsigned long megabytes = strtoul(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || megabytes < 1 || megabytes > 4000) {
    fputs(kUsage, stderr);
    return 2;
  }
  unsigned long depth = CBLXML_MAX_NESTING_DEPTH;
  if (argc == 6) {
    depth = strtoul(argv[5], &end, 10);
    if (end == argv[5] || *end != '\0' || depth < 2 || depth > 10000000) {
      fputs(kUsage, stderr);
      return 2;
    }
  }
  if (kind != "records" && kind != "text" && kind != "attributes" && kind != "nested" &&
      kind != "flat" && kind != "longtext") {
    fputs(kUsage, stderr);
    return 2;
  }

  FILE *stream = fopen(argv[3], "wb");
  if (stream == nullptr) {
    perror(argv[3]);
    return 1;
  }
  DocumentWriter out(stream);
  const uint64_t target = megabytes * kBytesPerMegabyte;
  if (kind == "records") {
    writeRecords(out, target);
  } else if (kind == "text") {
    writeText(out, target);
  } else if (kind == "attributes") {
    writeAttributes(out, target);
  } else if (kind == "nested") {
    writeNested(out, target, static_cast<uint32_t>(depth));
  } else if (kind == "longtext") {
    writeLongText(out, target);
  } else {
    writeFlat(out, target, static_cast<uint32_t>(depth));
  }
  const bool written = out.flush();
  if (fclose(stream) != 0 || !written) {
    perror(argv[3]);
    return 1;
  }
  return 0;
}

// The line-start table of an event-mode parse: where each line of the
// document's text starts, so that the parser's (column, line) positions
// become offsets (XmlDomHandlers::charOffset).  A line ends at CR LF, CR or
// LF.  The table is built over the decoded text, or over the document's
// bytes when they stand for the text (ASCII); the bytes of a document that
// XML PARSE copies are surveyed as they are copied (copyDocumentSurveyed),
// so that set-up reads them no more.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/memory.h"
#include "parser/xml_dom_handlers.hpp"
#include "parser/line_starts.hpp"

namespace {

// Entries of one block of the line-start table.
constexpr uint32_t kLineBlockEntries = 2048;

// The line-start table being collected: a block of kLineBlockEntries
// entries, each full block moved to the heap table (see collectLineStarts).
class LineStartCollector {
 public:
  LineStartCollector() { block_[in_block_++] = 0; }
  ~LineStartCollector() { cblxml_free(table_); }
  LineStartCollector(const LineStartCollector &) = delete;
  LineStartCollector &operator=(const LineStartCollector &) = delete;

  // Adds the start of a line; false when memory runs out.
  bool add(uint32_t start) {
    if (in_block_ == kLineBlockEntries && !moveBlock()) return false;
    block_[in_block_++] = start;
    return true;
  }
  // The whole table (cblxml_allocate) with its size in *count, or null.
  uint32_t *finish(uint32_t *count) {
    size_t total = table_entries_ + in_block_;
    auto *joined = static_cast<uint32_t *>(cblxml_reallocate(table_, total * sizeof(uint32_t)));
    if (joined == nullptr) return nullptr;
    table_ = nullptr;
    memcpy(joined + table_entries_, block_, in_block_ * sizeof(uint32_t));
    *count = static_cast<uint32_t>(total);
    return joined;
  }

 private:
  bool moveBlock() {
    if (table_entries_ == table_capacity_) {
      size_t blocks = table_capacity_ / kLineBlockEntries;
      size_t new_capacity = (blocks == 0 ? 1 : 2 * blocks) * size_t(kLineBlockEntries);
      if (new_capacity > SIZE_MAX / sizeof(uint32_t)) return false;
      auto *grown =
          static_cast<uint32_t *>(cblxml_reallocate(table_, new_capacity * sizeof(uint32_t)));
      if (grown == nullptr) return false;
      table_ = grown;
      table_capacity_ = new_capacity;
    }
    memcpy(table_ + table_entries_, block_, sizeof block_);
    table_entries_ += kLineBlockEntries;
    in_block_ = 0;
    return true;
  }

  uint32_t block_[kLineBlockEntries];
  uint32_t in_block_ = 0;
  uint32_t *table_ = nullptr;
  size_t table_entries_ = 0;   // entries moved to the table
  size_t table_capacity_ = 0;  // entries the table can hold
};

// Takes the line ends of a text of length units, in increasing order of
// offset, into a table of line starts.  The LF of a CR LF pair ends no line
// of its own.
template <typename Unit>
class LineEnds {
 public:
  LineEnds(const Unit *text, uint32_t length) : text_(text), length_(length) {}

  // The unit at at ends a line (CR or LF); false when memory runs out.
  bool take(uint32_t at) {
    if (at < taken_before_) return true;
    if (text_[at] == 0x0D && at + 1 < length_ && text_[at + 1] == 0x0A) ++at;
    taken_before_ = at + 1;
    return starts_.add(at + 1);
  }
  // The line ends that bit k of ends marks at from + k (up to 64 units).
  bool takeMask(uint32_t from, uint64_t ends) {
    while (ends != 0) {
      if (!take(from + uint32_t(__builtin_ctzll(ends)))) return false;
      ends &= ends - 1;
    }
    return true;
  }
  uint32_t *finish(uint32_t *count) { return starts_.finish(count); }

 private:
  const Unit *text_;
  uint32_t length_;
  uint32_t taken_before_ = 0;  // the line ends before this offset are taken
  LineStartCollector starts_;
};

#if defined(__SSE2__)
// The CR and LF among the sixteen bytes of block, as a bit mask.
inline uint64_t lineEndsIn(__m128i block) {
  return uint32_t(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(0x0D)),
                                                 _mm_cmpeq_epi8(block, _mm_set1_epi8(0x0A)))));
}
inline __m128i loadBytes(const unsigned char *at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}
#endif

// Line starts are collected in a block of 2048 entries; each full block is
// appended to the heap table, which grows by doubling its number of blocks
// so that a document of many lines is still collected in linear time.
// Unit: XMLCh for a decoded text, XMLByte for ASCII bytes, which are
// searched sixteen at a time where the machine has SSE2, every line end of
// a block taken from its bit mask.
template <typename Unit>
uint32_t *collectLineStarts(const Unit *text, uint32_t length, uint32_t *count) {
  *count = 0;
  if (text == nullptr) length = 0;
  LineEnds<Unit> ends(text, length);
  uint32_t i = 0;
  if constexpr (sizeof(Unit) == 1) {
    // Most documents end their lines with LF alone: without a CR, every
    // line end is found by the C library's search for the next LF.
    if (length > 0 && memchr(text, 0x0D, length) == nullptr) {
      while (i < length) {
        const void *found = memchr(text + i, 0x0A, length - i);
        if (found == nullptr) break;
        i = uint32_t(static_cast<const Unit *>(found) - text);
        if (!ends.take(i++)) return nullptr;
      }
      return ends.finish(count);
    }
  }
#if defined(__SSE2__)
  if constexpr (sizeof(Unit) == 1) {
    // Sixty-four bytes a step, then sixteen.
    for (uint32_t step = 64; step >= 16; step /= 4) {
      for (; length - i >= step; i += step) {
        uint64_t found = lineEndsIn(loadBytes(text + i));
        if (step == 64)
          found |= lineEndsIn(loadBytes(text + i + 16)) << 16 |
                   lineEndsIn(loadBytes(text + i + 32)) << 32 |
                   lineEndsIn(loadBytes(text + i + 48)) << 48;
        if (!ends.takeMask(i, found)) return nullptr;
      }
    }
  }
#endif
  for (; i < length; ++i) {
    if ((text[i] == 0x0D || text[i] == 0x0A) && !ends.take(i)) return nullptr;
  }
  return ends.finish(count);
}

}  // namespace

uint32_t *buildLineStarts(DocumentChars text, uint32_t length, uint32_t *count) {
  if (text.wide != nullptr) return collectLineStarts(text.wide, length, count);
  return collectLineStarts(text.ascii, length, count);
}

char *copyDocumentSurveyed(const void *document, uint32_t length, DocumentSurvey *survey) {
  *survey = DocumentSurvey{};
  if (document == nullptr) length = 0;
  if (length > SIZE_MAX - 2) return nullptr;
  auto *copy = static_cast<unsigned char *>(cblxml_allocate(size_t(length) + 2));
  if (copy == nullptr) return nullptr;
  const auto *bytes = static_cast<const unsigned char *>(document);
  // Indexed in size_t: length + 1 wraps to 0 in 32 bits for the longest
  // document.
  copy[size_t(length)] = 0;
  copy[size_t(length) + 1] = 0;
  // The survey reads the source, which stays as it is meanwhile: the copy
  // is written, never read back.  It ends at the first byte beyond ASCII
  // (set-up then decodes the document and never asks for it); the rest is
  // copied whole.
  LineEnds<unsigned char> ends(bytes, length);
  bool ascii = true;
  bool lines_kept = true;
  bool zero_seen = false;
  uint32_t i = 0;
#if defined(__SSE2__)
  __m128i lowest = _mm_set1_epi8(-1);
  for (; length - i >= 64; i += 64) {
    const __m128i a = loadBytes(bytes + i);
    const __m128i b = loadBytes(bytes + i + 16);
    const __m128i c = loadBytes(bytes + i + 32);
    const __m128i d = loadBytes(bytes + i + 48);
    auto *to = reinterpret_cast<__m128i *>(copy + i);
    _mm_storeu_si128(to, a);
    _mm_storeu_si128(to + 1, b);
    _mm_storeu_si128(to + 2, c);
    _mm_storeu_si128(to + 3, d);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
      ascii = false;
      break;
    }
    lowest = _mm_min_epu8(lowest, _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d)));
    uint64_t found = lineEndsIn(a) | lineEndsIn(b) << 16 | lineEndsIn(c) << 32 |
                     lineEndsIn(d) << 48;
    if (found != 0 && lines_kept) lines_kept = ends.takeMask(i, found);
  }
  zero_seen = _mm_movemask_epi8(_mm_cmpeq_epi8(lowest, _mm_setzero_si128())) != 0;
#endif
  if (!ascii) {
    memcpy(copy + i, bytes + i, length - i);
    return reinterpret_cast<char *>(copy);
  }
  for (; i < length; ++i) {
    const unsigned char byte = bytes[i];
    copy[i] = byte;
    if (byte >= 0x80) {
      memcpy(copy + i, bytes + i, length - i);
      return reinterpret_cast<char *>(copy);
    }
    zero_seen = zero_seen || byte == 0;
    if ((byte == 0x0D || byte == 0x0A) && lines_kept) lines_kept = ends.take(i);
  }
  const void *zero = zero_seen ? memchr(bytes, 0, length) : nullptr;
  survey->first_zero = zero != nullptr ? uint32_t(static_cast<const unsigned char *>(zero) - bytes)
                                       : length;
  // Without memory for the table there is no survey: set-up builds the
  // table itself.
  survey->line_starts = lines_kept ? ends.finish(&survey->line_count) : nullptr;
  survey->bytes = survey->line_starts != nullptr ? copy : nullptr;
  return reinterpret_cast<char *>(copy);
}

void freeDocumentSurvey(DocumentSurvey *survey) {
  cblxml_free(survey->line_starts);
  *survey = DocumentSurvey{};
}

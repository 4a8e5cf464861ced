// Test helper: lays out a record description table exactly as a compiler
// would, from copybook-like lines, with a zero-filled record area and a
// counter array.  Any test area may include it as
// "tree/record_layout_builder.hpp".
//
// One line per data item, in data-description order:
//   "<level> <name> [clause ...]"
// name "-" means no stored name.  Clauses (case as written here):
//   PIC <picture>             X(n) A(n) N(n) 9(n) S V P, and editing
//                             symbols Z * + - CR DB . , $ B 0 /
//   DISPLAY COMP BINARY COMP-4 COMP-3 PACKED-DECIMAL COMP-5 COMP-1 COMP-2
//   COMP-X NATIONAL           usage
//   SIGN LEADING|TRAILING [SEPARATE]
//   JUSTIFIED  BLANK-WHEN-ZERO
//   OCCURS <n>                maximum occurrences
//   ATTRIBUTE                 flag 0x01
//   NAMESPACE <uri>           stored namespace URI
//   NAME-FROM-CHILD NAMESPACE-FROM-CHILD HOLDS-NAME HOLDS-NAMESPACE
//   PROCESSING-INSTRUCTION ALWAYS-MAXIMUM   flags 0x08 0x10 0x20 0x40 0x80 0x10000
//   FLAGS <hex>               further flag bits, or'ed in (0xFF00 bits make the
//                             fixed part one word longer)
//   TOP                       top_item 1
//   SIZE <n>  FORMAT <text>  CATEGORY <n>  USAGE-CODE <n>  SIGN-CODE <n>
//                             override what the picture gives
//
// What the picture gives (the compiler codes of src/host/data_conversion.h):
//   category_code 1 numeric, 2 alphanumeric, 3 group, 4 numeric-edited,
//     5 alphabetic, 6 alphanumeric-edited, 7 justified, 8 numeric-edited
//     blank when zero;
//   usage_code 0 none, 1 DISPLAY, 2 NATIONAL, 4 packed, 5 binary, 6 COMP-5,
//     7 COMP-1, 8 COMP-2, 12 COMP-X;
//   sign_code 0 unsigned, 2 S without SIGN clause, 1 LEADING, 5 TRAILING,
//     3 LEADING SEPARATE, 4 TRAILING SEPARATE;
//   format_byte_1 the digit positions, format_byte_2 the scale (signed);
//   the format string: the picture of a numeric-edited item as written;
//   size: display digits (+1 separate sign), packed digits/2+1, binary
//     2/4/8 bytes for up to 4/9/18 digits, COMP-1 4, COMP-2 8, national 2
//     per character, edited pictures their length; a group the sum of its
//     items, each times its occurs.
// Offsets are those of first occurrences in the record area.
#ifndef CBLXML_TESTS_TREE_RECORD_LAYOUT_BUILDER_HPP
#define CBLXML_TESTS_TREE_RECORD_LAYOUT_BUILDER_HPP

#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cblxml_layouts.h"

namespace cblxml_test {

// One item as the lines describe it.
struct ItemSpec {
  uint8_t level = 0;
  std::string name;
  std::string namespace_uri;
  std::string picture;
  std::string format;
  bool format_given = false;
  uint32_t flags = 0;
  uint32_t occurs = 0;
  uint32_t size = 0;
  bool size_given = false;
  uint32_t top_item = 0;
  int category = -1, usage = -1, sign = -1;
  uint8_t format_byte_1 = 0, format_byte_2 = 0;
  // Filled by layout.
  int parent = -1;
  uint32_t offset = 0;
};

inline std::string expandPicture(const std::string &picture) {
  std::string expanded;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == '(' && !expanded.empty()) {
      size_t close = picture.find(')', i);
      if (close == std::string::npos) throw std::invalid_argument("bad picture " + picture);
      unsigned long repeat = std::stoul(picture.substr(i + 1, close - i - 1));
      expanded.append(repeat - 1, expanded.back());
      i = close;
    } else {
      expanded += static_cast<char>(toupper(static_cast<unsigned char>(picture[i])));
    }
  }
  return expanded;
}

inline uint32_t binarySize(uint32_t digits) { return digits <= 4 ? 2 : digits <= 9 ? 4 : 8; }

inline uint32_t byteBinarySize(uint32_t digits) {
  static const uint32_t most_digits[] = {2, 4, 7, 9, 12, 14, 16};
  for (uint32_t bytes = 0; bytes < 7; ++bytes)
    if (digits <= most_digits[bytes]) return bytes + 1;
  return 8;
}

// Derives the codes and the size of an elementary item from its picture
// and usage (usage_code: the one the clauses chose, -1 for none).
inline void applyPicture(ItemSpec &item, int usage_code, int sign_clause, bool separate,
                         bool justified, bool blank_when_zero) {
  std::string symbols = expandPicture(item.picture);
  uint32_t digits = 0, characters = 0, storage = 0;
  int scale = 0;
  bool after_point = false, signed_item = false, edited = false;
  bool has_x = false, has_a = false, has_n = false, has_digit = false;
  for (size_t i = 0; i < symbols.size(); ++i) {
    char c = symbols[i];
    switch (c) {
      case 'S': signed_item = true; break;
      case 'V': after_point = true; break;
      case 'P': --scale; break;  // scaling positions after the digits
      case '9':
        ++digits; ++storage; has_digit = true;
        if (after_point) ++scale;
        break;
      case 'X': has_x = true; ++characters; ++storage; break;
      case 'A': has_a = true; ++characters; ++storage; break;
      case 'N': has_n = true; ++characters; storage += 2; break;
      case 'Z': case '*':
        ++digits; ++storage; edited = true; has_digit = true;
        if (after_point) ++scale;
        break;
      case '.': after_point = true; edited = true; ++storage; break;
      default: edited = true; ++storage; break;  // + - C R D B $ , 0 /
    }
  }
  int category;
  if (has_n) category = CBLXML_CATEGORY_ALPHANUMERIC;
  else if (has_x || has_a)
    category = edited ? CBLXML_CATEGORY_ALPHANUMERIC_EDITED
               : has_a && !has_x && !has_digit ? CBLXML_CATEGORY_ALPHABETIC
                                               : CBLXML_CATEGORY_ALPHANUMERIC;
  else
    category = edited ? (blank_when_zero ? CBLXML_CATEGORY_BLANK_WHEN_ZERO
                                         : CBLXML_CATEGORY_NUMERIC_EDITED)
                      : CBLXML_CATEGORY_NUMERIC;
  if (justified && category == CBLXML_CATEGORY_ALPHANUMERIC) category = CBLXML_CATEGORY_JUSTIFIED;
  if (has_n && usage_code < 0) usage_code = CBLXML_USAGE_NATIONAL;
  uint32_t size = storage;
  switch (usage_code) {
    case CBLXML_USAGE_PACKED: size = digits / 2 + 1; break;
    case CBLXML_USAGE_BINARY: case CBLXML_USAGE_NATIVE_BINARY: size = binarySize(digits); break;
    case CBLXML_USAGE_FLOAT_SHORT: size = 4; category = CBLXML_CATEGORY_NUMERIC; break;
    case CBLXML_USAGE_FLOAT_LONG: size = 8; category = CBLXML_CATEGORY_NUMERIC; break;
    case CBLXML_USAGE_COMP_X: size = has_x ? characters : byteBinarySize(digits); break;
    default:
      if (category == CBLXML_CATEGORY_NUMERIC && signed_item && separate) size += 1;
      break;
  }
  int sign = CBLXML_SIGN_NONE;
  if (signed_item)
    sign = sign_clause == 0   ? CBLXML_SIGN_TRAILING
           : sign_clause == 1 ? (separate ? CBLXML_SIGN_LEADING_SEPARATE : CBLXML_SIGN_LEADING)
                              : (separate ? CBLXML_SIGN_TRAILING_SEPARATE : CBLXML_SIGN_TRAILING_CLAUSE);
  if (item.category < 0) item.category = category;
  if (item.usage < 0) item.usage = usage_code < 0 ? int(CBLXML_USAGE_NONE) : usage_code;
  if (item.sign < 0) item.sign = sign;
  if (!item.size_given) item.size = size;
  if (category == CBLXML_CATEGORY_NUMERIC || category == CBLXML_CATEGORY_NUMERIC_EDITED ||
      category == CBLXML_CATEGORY_BLANK_WHEN_ZERO) {
    item.format_byte_1 = static_cast<uint8_t>(digits);
    item.format_byte_2 = static_cast<uint8_t>(static_cast<int8_t>(scale));
  }
  if (!item.format_given &&
      (category == CBLXML_CATEGORY_NUMERIC_EDITED || category == CBLXML_CATEGORY_BLANK_WHEN_ZERO))
    item.format = item.picture;
}

inline ItemSpec parseItemLine(const std::string &line) {
  std::istringstream words(line);
  ItemSpec item;
  int level = 0;
  if (!(words >> level >> item.name)) throw std::invalid_argument("bad item line: " + line);
  item.level = static_cast<uint8_t>(level);
  if (item.name == "-") item.name.clear();
  int usage_code = -1, sign_clause = 0;
  bool separate = false, justified = false, blank_when_zero = false, elementary = false;
  std::string word;
  auto operand = [&](const std::string &clause) {
    std::string value;
    if (!(words >> value)) throw std::invalid_argument(clause + " needs a value: " + line);
    return value;
  };
  while (words >> word) {
    if (word == "PIC") { item.picture = operand(word); elementary = true; }
    else if (word == "DISPLAY") usage_code = CBLXML_USAGE_DISPLAY;
    else if (word == "NATIONAL") { usage_code = CBLXML_USAGE_NATIONAL; elementary = true; }
    else if (word == "COMP" || word == "BINARY" || word == "COMP-4") usage_code = CBLXML_USAGE_BINARY;
    else if (word == "COMP-3" || word == "PACKED-DECIMAL") usage_code = CBLXML_USAGE_PACKED;
    else if (word == "COMP-5") usage_code = CBLXML_USAGE_NATIVE_BINARY;
    else if (word == "COMP-1") { usage_code = CBLXML_USAGE_FLOAT_SHORT; elementary = true; }
    else if (word == "COMP-2") { usage_code = CBLXML_USAGE_FLOAT_LONG; elementary = true; }
    else if (word == "COMP-X") usage_code = CBLXML_USAGE_COMP_X;
    else if (word == "SIGN") {
      std::string where = operand(word);
      sign_clause = where == "LEADING" ? 1 : 2;
      if (words.peek() != EOF) {
        std::streampos mark = words.tellg();
        std::string next;
        if (words >> next && next == "SEPARATE") separate = true;
        else words.seekg(mark);
      }
    }
    else if (word == "JUSTIFIED") justified = true;
    else if (word == "BLANK-WHEN-ZERO") blank_when_zero = true;
    else if (word == "OCCURS") item.occurs = static_cast<uint32_t>(std::stoul(operand(word)));
    else if (word == "ATTRIBUTE") item.flags |= CBLXML_ITEM_ATTRIBUTE;
    else if (word == "NAMESPACE") item.namespace_uri = operand(word);
    else if (word == "NAME-FROM-CHILD") item.flags |= CBLXML_ITEM_NAME_FROM_CHILD;
    else if (word == "NAMESPACE-FROM-CHILD") item.flags |= CBLXML_ITEM_NAMESPACE_FROM_CHILD;
    else if (word == "HOLDS-NAME") item.flags |= CBLXML_ITEM_HOLDS_NAME;
    else if (word == "HOLDS-NAMESPACE") item.flags |= CBLXML_ITEM_HOLDS_NAMESPACE;
    else if (word == "PROCESSING-INSTRUCTION") item.flags |= CBLXML_ITEM_PROCESSING_INSTRUCTION;
    else if (word == "ALWAYS-MAXIMUM") item.flags |= CBLXML_ITEM_ALWAYS_MAXIMUM;
    else if (word == "FLAGS") item.flags |= static_cast<uint32_t>(std::stoul(operand(word), nullptr, 16));
    else if (word == "TOP") item.top_item = 1;
    else if (word == "SIZE") { item.size = static_cast<uint32_t>(std::stoul(operand(word))); item.size_given = true; }
    else if (word == "FORMAT") { item.format = operand(word); item.format_given = true; }
    else if (word == "CATEGORY") item.category = std::stoi(operand(word));
    else if (word == "USAGE-CODE") item.usage = std::stoi(operand(word));
    else if (word == "SIGN-CODE") item.sign = std::stoi(operand(word));
    else throw std::invalid_argument("unknown clause " + word + ": " + line);
  }
  if (elementary) {
    if (item.picture.empty() && usage_code == 2) throw std::invalid_argument("NATIONAL needs PIC N");
    applyPicture(item, usage_code, sign_clause, separate, justified, blank_when_zero);
  } else {
    if (item.category < 0) item.category = CBLXML_CATEGORY_GROUP;  // a group: size from its items
    if (item.usage < 0) item.usage = 0;
    if (item.sign < 0) item.sign = 0;
  }
  return item;
}

// One record: its descriptor table, record area and counters.
class RecordLayout {
 public:
  explicit RecordLayout(const std::vector<std::string> &lines) {
    for (const std::string &line : lines) items_.push_back(parseItemLine(line));
    if (items_.empty()) throw std::invalid_argument("a record needs its root item");
    findParents();
    computeSizesAndOffsets();
    writeTable();
    area_.assign(static_cast<size_t>(items_[0].size) * (items_[0].occurs ? items_[0].occurs : 1), 0);
    counter_count_ = countCounters();
    counters_.assign(counter_count_ + kGuardWords, kGuard);
    for (size_t i = 0; i < counter_count_; ++i) counters_[i] = 0;
  }
  RecordLayout(std::initializer_list<std::string> lines)
      : RecordLayout(std::vector<std::string>(lines)) {}

  size_t itemCount() const { return items_.size(); }
  ItemDescriptor *item(size_t index) {
    return reinterpret_cast<ItemDescriptor *>(reinterpret_cast<uint8_t *>(table_.data()) +
                                              descriptor_offsets_.at(index));
  }
  // The first item of that name, in table order.
  ItemDescriptor *item(const std::string &name) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].name == name) return item(i);
    throw std::invalid_argument("no item " + name);
  }
  const ItemSpec &describedItem(size_t index) const { return items_.at(index); }
  uint8_t *area() { return area_.data(); }
  size_t areaSize() const { return area_.size(); }
  uint32_t *counters() { return counters_.data(); }
  // Counters the record needs: root counter_span + 1 as the compiler
  // computes it, without the table being linked.
  size_t counterCount() const { return counter_count_; }
  // False when anything wrote past the counter array.
  bool countersIntact() const {
    for (size_t i = counter_count_; i < counters_.size(); ++i)
      if (counters_[i] != kGuard) return false;
    return true;
  }
  // The table's bytes, for comparing a linked table with a fresh one.
  const uint8_t *tableBytes() const { return reinterpret_cast<const uint8_t *>(table_.data()); }
  size_t tableSize() const { return table_size_; }

  // A record description entry pointing at this layout.
  RecordDescription description() {
    RecordDescription record;
    memset(&record, 0, sizeof record);
    record.root_item = item(0);
    record.counters = counters();
    record.record_area = area();
    record.item_count = static_cast<uint32_t>(items_.size());
    return record;
  }

 private:
  static constexpr uint32_t kGuard = 0xC0DEC0DEu;
  static constexpr size_t kGuardWords = 4;

  void findParents() {
    for (size_t i = 1; i < items_.size(); ++i) {
      int candidate = static_cast<int>(i) - 1;
      while (candidate > 0 && items_[candidate].level >= items_[i].level)
        candidate = items_[candidate].parent;
      items_[i].parent = candidate;
    }
  }

  uint32_t occurrences(const ItemSpec &item) const { return item.occurs ? item.occurs : 1; }

  void computeSizesAndOffsets() {
    // Groups, from the last item back: each adds itself to its parent.
    std::vector<uint32_t> group_size(items_.size(), 0);
    for (size_t i = items_.size(); i-- > 1;) {
      ItemSpec &item = items_[i];
      if (item.category == 3 && !item.size_given) item.size = group_size[i];
      group_size[item.parent] += item.size * occurrences(item);
    }
    if (items_[0].category == 3 && !items_[0].size_given) items_[0].size = group_size[0];
    // Offsets, front to back: after the preceding siblings.
    std::vector<uint32_t> next_offset(items_.size(), 0);
    for (size_t i = 1; i < items_.size(); ++i) {
      ItemSpec &item = items_[i];
      item.offset = next_offset[item.parent] + items_[item.parent].offset;
      next_offset[item.parent] += item.size * occurrences(item);
    }
    // Name and namespace taken from children: the holders' lengths.
    for (size_t i = 1; i < items_.size(); ++i) {
      ItemSpec &holder = items_[i];
      ItemSpec &owner = items_[holder.parent];
      if ((holder.flags & CBLXML_ITEM_HOLDS_NAME) && (owner.flags & CBLXML_ITEM_NAME_FROM_CHILD))
        owner.name = std::string(holder.size, '?');
      if ((holder.flags & CBLXML_ITEM_HOLDS_NAMESPACE) &&
          (owner.flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD))
        owner.namespace_uri = std::string(holder.size, '?');
    }
  }

  static size_t padded(size_t length) {
    size_t alignment = CBLXML_ITEM_STRING_ALIGNMENT;
    return (length + alignment - 1) / alignment * alignment;
  }
  static size_t fixedSize(const ItemSpec &item) {
    return (item.flags & CBLXML_ITEM_EXTENDED_MASK) ? CBLXML_ITEM_EXTENDED_SIZE
                                                    : CBLXML_ITEM_FIXED_SIZE;
  }
  static bool nameStored(const ItemSpec &item) {
    return !(item.flags & CBLXML_ITEM_NAME_FROM_CHILD) && !item.name.empty();
  }
  static bool namespaceStored(const ItemSpec &item) {
    return !(item.flags & CBLXML_ITEM_NAMESPACE_FROM_CHILD) && !item.namespace_uri.empty();
  }

  void writeTable() {
    size_t total = 0;
    for (const ItemSpec &item : items_) {
      descriptor_offsets_.push_back(total);
      total += fixedSize(item);
      if (nameStored(item)) total += padded(item.name.size());
      if (namespaceStored(item)) total += padded(item.namespace_uri.size());
      total += padded(item.format.size());
    }
    table_size_ = total;
    table_.assign((total + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
    for (size_t i = 0; i < items_.size(); ++i) {
      const ItemSpec &described = items_[i];
      ItemDescriptor *descriptor = item(i);
      descriptor->top_item = described.top_item;
      descriptor->offset = described.offset;
      descriptor->size = described.size;
      descriptor->occurs = described.occurs;
      descriptor->item_flags = described.flags;
      descriptor->namespace_length = static_cast<uint32_t>(described.namespace_uri.size());
      descriptor->name_length = static_cast<uint32_t>(described.name.size());
      descriptor->format_length = static_cast<uint32_t>(described.format.size());
      descriptor->level = described.level;
      descriptor->format_byte_1 = described.format_byte_1;
      descriptor->format_byte_2 = described.format_byte_2;
      descriptor->sign_code = static_cast<uint8_t>(described.sign);
      descriptor->category_code = static_cast<uint8_t>(described.category);
      descriptor->usage_code = static_cast<uint8_t>(described.usage);
      uint8_t *position = reinterpret_cast<uint8_t *>(descriptor) + fixedSize(described);
      if (nameStored(described)) {
        memcpy(position, described.name.data(), described.name.size());
        position += padded(described.name.size());
      }
      if (namespaceStored(described)) {
        memcpy(position, described.namespace_uri.data(), described.namespace_uri.size());
        position += padded(described.namespace_uri.size());
      }
      memcpy(position, described.format.data(), described.format.size());
    }
  }

  size_t countCounters() const {
    // taken(i) = 1 + span(i) * occurrences(i); span(i) = sum of taken(child).
    std::vector<size_t> span(items_.size(), 0);
    for (size_t i = items_.size(); i-- > 1;) {
      size_t taken = 1 + span[i] * occurrences(items_[i]);
      span[items_[i].parent] += taken;
    }
    return span[0] + 1;
  }

  std::vector<ItemSpec> items_;
  std::vector<size_t> descriptor_offsets_;
  std::vector<uint64_t> table_;
  size_t table_size_ = 0;
  std::vector<uint8_t> area_;
  std::vector<uint32_t> counters_;
  size_t counter_count_ = 0;
};

// Several records in one contiguous RecordDescription table, as a control
// block's records field expects.
class RecordTable {
 public:
  explicit RecordTable(std::initializer_list<std::vector<std::string>> records) {
    for (const std::vector<std::string> &lines : records)
      layouts_.push_back(std::make_unique<RecordLayout>(lines));
    for (auto &layout : layouts_) entries_.push_back(layout->description());
  }
  RecordDescription *records() { return entries_.data(); }
  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  RecordLayout &layout(size_t index) { return *layouts_.at(index); }

 private:
  std::vector<std::unique_ptr<RecordLayout>> layouts_;
  std::vector<RecordDescription> entries_;
};

}  // namespace cblxml_test

#endif

// Writing the generated copybooks (fixed format, columns 8 to 72) and the
// offset probe program, from the layout plans.
#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>

#include "cblxml_describe.hpp"
#include "cblxml_describe_layout.hpp"

namespace cblxml_describe {

namespace {

constexpr size_t kLastColumn = 72;
constexpr size_t kMostWordLength = 63;

// Collects source lines, wrapping an entry's words so that none passes
// column 72.
class SourceWriter {
 public:
  // A comment, wrapped at column 72.
  void comment(const std::string &text) {
    std::string rest = text;
    const size_t width = kLastColumn - 8;
    while (rest.size() > width) {
      size_t cut = rest.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) cut = width;
      out_ += "      * " + rest.substr(0, cut) + "\n";
      rest = rest.substr(cut == width && rest[cut] != ' ' ? cut : cut + 1);
    }
    out_ += rest.empty() ? std::string("      *\n") : "      * " + rest + "\n";
  }
  void line(const std::string &text) { out_ += "       " + text + "\n"; }

  // words at column 8 + indent; continuation lines four columns further.
  void words(size_t indent, const std::vector<std::string> &words, const std::string &note = "") {
    std::string current(7 + indent, ' ');
    bool first = true;
    for (const std::string &word : words) {
      if (!first && current.size() + 1 + word.size() > kLastColumn) {
        out_ += current + "\n";
        current = std::string(7 + indent + 4, ' ') + word;
      } else {
        current += (first ? "" : " ") + word;
      }
      first = false;
    }
    if (!note.empty() && current.size() + 4 + note.size() <= kLastColumn) current += " *> " + note;
    out_ += current + "\n";
  }

  const std::string &text() const { return out_; }
  void raw(const std::string &text) { out_ += text; }

 private:
  std::string out_;
};

std::string cobolLiteral(const std::string &text) {
  std::string literal = "\"";
  for (char c : text) literal += c == '"' ? std::string("\"\"") : std::string(1, c);
  return literal + "\"";
}

std::string number(uint64_t value) { return std::to_string(value); }

// One layout field as a COBOL item at the given level.
void writeField(SourceWriter &writer, size_t indent, const char *level, const std::string &prefix,
                const LayoutField &field) {
  std::string name = field.name.empty() ? "FILLER" : prefix + "-" + field.name;
  std::vector<std::string> words = {level, name};
  switch (field.kind) {
    case LayoutField::Pointer:
      words.insert(words.end(), {"USAGE", "POINTER", "VALUE", "NULL."});
      break;
    case LayoutField::Word:
      words.insert(words.end(), {"BINARY-LONG", "UNSIGNED", "VALUE", number(field.value) + "."});
      break;
    case LayoutField::SignedWord:
      words.insert(words.end(), {"BINARY-LONG", "SIGNED", "VALUE", number(field.value) + "."});
      break;
    case LayoutField::Byte:
      words.insert(words.end(), {"BINARY-CHAR", "UNSIGNED", "VALUE", number(field.value) + "."});
      break;
    case LayoutField::Reserved:
      words.insert(words.end(), {"PIC", "X(" + number(field.width) + ")", "VALUE", "LOW-VALUES."});
      break;
    case LayoutField::Text:
      words.insert(words.end(), {"PIC", "X(" + number(field.width) + ")", "VALUE",
                                 (field.text.empty() ? std::string("SPACES") : cobolLiteral(field.text)) + "."});
      break;
  }
  writer.words(indent, words, field.comment);
}

// Unique COBOL names for the descriptors: <prefix>-D-<data name>.
std::vector<std::vector<std::string>> descriptorNames(const Copybook &copybook,
                                                      const std::string &prefix) {
  std::set<std::string> used;
  std::vector<std::vector<std::string>> names;
  for (const Record &record : copybook.records) {
    names.emplace_back();
    for (size_t index : record.table) {
      const Item &item = record.items[index];
      std::string base = prefix + "-D-" + (item.data_name.empty() ? "FILLER" : item.data_name);
      if (base.size() > kMostWordLength - 4) base.resize(kMostWordLength - 4);
      while (!base.empty() && base.back() == '-') base.pop_back();
      std::string name = base;
      for (int n = 2; used.count(name); ++n) name = base + "-" + number(n);
      used.insert(name);
      names.back().push_back(name);
    }
  }
  return names;
}

const char *kindName(XmlKind kind) {
  switch (kind) {
    case XmlKind::Element: return "element";
    case XmlKind::Attribute: return "attribute";
    case XmlKind::Text: return "text";
    case XmlKind::ProcessingInstruction: return "processing instruction";
    case XmlKind::HoldsName: return "holds the name";
    case XmlKind::HoldsNamespace: return "holds the namespace";
    case XmlKind::NotMapped: break;
  }
  return "not mapped";
}

// The occurrence counters of a record by name, as a structure that
// redefines its counter table: the counter of every repeating item and of
// every group below the root is <prefix>-COUNT-<data name> (a group's
// counter at 0 leaves it out of a record write), and the counters below a
// repeating item lie in
// a group <prefix>-<data name>-COUNTS that OCCURS as often as the item, so
// that a nested counter takes the subscripts of its repeating ancestors
// (<prefix>-COUNT-TAG(k) for the tags of product k).  The structure
// follows the linking's order: an item's counter, then its subordinates'
// counters once per occurrence.  The counters of the root and of
// elementary items that do not repeat are FILLER.
class CounterNames {
 public:
  CounterNames(const Record &record, const std::string &prefix, std::set<std::string> *used)
      : record_(record), prefix_(prefix), used_(used), children_(record.items.size()) {
    for (size_t k = 1; k < record.table.size(); ++k) {
      size_t index = record.table[k];
      children_[record.items[index].parent].push_back(index);
    }
    span_.assign(record.items.size(), 0);
    for (size_t k = record.table.size(); k-- > 1;) {
      const Item &item = record.items[record.table[k]];
      span_[item.parent] += 1 + span_[record.table[k]] * (item.occurs ? item.occurs : 1);
    }
  }

  // False when the record nests too deep for COBOL's levels.
  bool write(SourceWriter &w, const std::string &redefined, const std::string &name) {
    if (depth(0) > kMostDepth) return false;
    w.words(0, {"01", name, "REDEFINES", redefined + "."});
    writeItem(w, 0, 5);
    flush(w, 5);
    return true;
  }

  // The named counters with their subscripts, for the comment.
  const std::vector<std::string> &named() const { return named_; }

 private:
  static constexpr int kMostDepth = 22;  // levels 05, 07, ... 49

  int depth(size_t index) const {
    int most = 0;
    for (size_t child : children_[index]) most = std::max(most, depth(child));
    return most + (record_.items[index].occurs ? 1 : 0);
  }

  std::string unique(std::string base) {
    if (base.size() > kMostWordLength - 4) base.resize(kMostWordLength - 4);
    while (!base.empty() && base.back() == '-') base.pop_back();
    std::string name = base;
    for (int n = 2; used_->count(name); ++n) name = base + "-" + number(n);
    used_->insert(name);
    return name;
  }

  std::string dataName(const Item &item) const {
    return item.data_name.empty() ? std::string("FILLER") : item.data_name;
  }

  void flush(SourceWriter &w, int level) {
    if (fillers_ == 0) return;
    std::vector<std::string> words = {levelNumber(level), "FILLER", "BINARY-LONG", "UNSIGNED"};
    if (fillers_ > 1) words.insert(words.end(), {"OCCURS", number(fillers_)});
    words.back() += ".";
    w.words(static_cast<size_t>(level - 1), words);
    fillers_ = 0;
  }

  static std::string levelNumber(int level) { return (level < 10 ? "0" : "") + number(level); }

  void writeItem(SourceWriter &w, size_t index, int level) {
    const Item &item = record_.items[index];
    if (item.occurs == 0 && (index == 0 || children_[index].empty())) {
      ++fillers_;  // the root, or an elementary item that does not repeat
      for (size_t child : children_[index]) writeItem(w, child, level);
      return;
    }
    flush(w, level);
    std::string counter = unique(prefix_ + "-COUNT-" + dataName(item));
    w.words(static_cast<size_t>(level - 1),
            {levelNumber(level), counter, "BINARY-LONG", "UNSIGNED."});
    named_.push_back(counter + subscripts_);
    if (span_[index] == 0) return;
    if (item.occurs == 0) {  // a group that does not repeat: its subordinates follow once
      for (size_t child : children_[index]) writeItem(w, child, level);
      return;
    }
    std::string group = unique(prefix_ + "-" + dataName(item) + "-COUNTS");
    w.words(static_cast<size_t>(level - 1),
            {levelNumber(level), group, "OCCURS", number(item.occurs), "TIMES."});
    std::string outer = subscripts_;
    subscripts_ = outer.empty() ? "(" + lower(dataName(item)) + ")"
                                : outer.substr(0, outer.size() - 1) + ", " +
                                      lower(dataName(item)) + ")";
    for (size_t child : children_[index]) writeItem(w, child, level + 2);
    flush(w, level + 2);
    subscripts_ = outer;
  }

  static std::string lower(std::string text) {
    for (char &c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
  }

  const Record &record_;
  std::string prefix_;
  std::set<std::string> *used_;
  std::vector<std::vector<size_t>> children_;
  std::vector<uint64_t> span_;
  uint64_t fillers_ = 0;
  std::string subscripts_;
  std::vector<std::string> named_;
};

}  // namespace

std::string writeStorageCopybook(const Copybook &copybook, const GenerateOptions &options) {
  const std::string &p = options.prefix;
  SourceWriter w;
  w.comment(p + ": the XML file of the records in " + options.source_name + ",");
  w.comment("generated by cblxml-describe.  Do not edit: run the tool again");
  w.comment("when the records change.  Before the first call of");
  w.comment("CBL_XMLIO_INTERFACE USING " + p + "-FILE, move the file name to");
  w.comment(p + "-FILE-NAME and PERFORM " + p + "-SET-ADDRESSES (in");
  w.comment(options.addresses_name + ", copied into the PROCEDURE DIVISION).");
  w.comment("Layout: the native " + number(sizeof(void *) * 8) + "-bit layout of cblxml_layouts.h.");
  w.comment("");
  w.comment("The control block.");
  w.line("01 " + p + "-FILE.");
  for (const LayoutField &field :
       controlBlockLayout(static_cast<uint32_t>(copybook.records.size()), options.file_name_size))
    writeField(w, 4, "05", p, field);
  w.line("01 " + p + "-FILE-NAME PIC X(" + number(options.file_name_size) + ") VALUE SPACES.");
  w.comment("");
  w.comment("The record description table, one entry per record.");
  w.line("01 " + p + "-RECORD-TABLE.");
  for (size_t r = 0; r < copybook.records.size(); ++r) {
    const Record &record = copybook.records[r];
    std::string entry = p + "-RECORD-" + number(r + 1);
    w.words(4, {"05", entry + "."}, record.items[0].data_name);
    for (const LayoutField &field : recordDescriptionLayout(record))
      writeField(w, 7, "10", entry, field);
  }
  std::vector<std::vector<std::string>> names = descriptorNames(copybook, p);
  std::set<std::string> used_names;
  for (const std::vector<std::string> &record_names : names)
    used_names.insert(record_names.begin(), record_names.end());
  for (size_t r = 0; r < copybook.records.size(); ++r) {
    const Record &record = copybook.records[r];
    w.comment("");
    w.comment("Record " + number(r + 1) + ", " + record.items[0].data_name + ": " +
              number(record.counter_count) + " occurrence counters and " +
              number(record.table.size()) + " item descriptors.");
    // The names are decided before the comment that lists them.
    SourceWriter counters;
    std::string table = p + "-COUNTERS-" + number(r + 1);
    CounterNames counter_names(record, p, &used_names);
    bool named = counter_names.write(counters, table, p + "-COUNT-NAMES-" + number(r + 1));
    w.comment("The occurrence counters: how many occurrences of each "
              "item are present, as a load finds them and a write writes them; an "
              "open sets every counter to 4294967295, all that the OCCURS allows.");
    if (named && !counter_names.named().empty()) {
      std::string list;
      for (const std::string &name : counter_names.named()) list += (list.empty() ? "" : ", ") + name;
      w.comment("By name: " + list + ".");
    }
    w.comment("Counter N of --check is " + p + "-COUNTER-" + number(r + 1) + "(N + 1).");
    w.line("01 " + table + ".");
    w.words(4, {"05", p + "-COUNTER-" + number(r + 1), "BINARY-LONG", "UNSIGNED", "OCCURS",
                number(record.counter_count), "TIMES."});
    if (named) w.raw(counters.text());
    w.line("01 " + p + "-ITEMS-" + number(r + 1) + ".");
    for (size_t k = 0; k < record.table.size(); ++k) {
      const Item &item = record.items[record.table[k]];
      std::string what = (item.data_name.empty() ? std::string("FILLER") : item.data_name) + ": " +
                         kindName(item.kind);
      if (!item.xml_name.empty()) what += " " + item.xml_name;
      w.comment(what + ", offset " + number(item.offset) + ", size " + number(item.size) +
                (item.occurs ? ", occurs " + number(item.occurs) : std::string()));
      w.words(4, {"05", names[r][k] + "."});
      for (const LayoutField &field : itemDescriptorLayout(item)) writeField(w, 7, "10", "", field);
    }
  }
  return w.text();
}

std::string writeAddressesCopybook(const Copybook &copybook, const GenerateOptions &options) {
  const std::string &p = options.prefix;
  SourceWriter w;
  w.comment(p + ": the run-time addresses of the XML file of the records in");
  w.comment(options.source_name + ", generated by cblxml-describe.  Perform it after");
  w.comment("moving the file name to " + p + "-FILE-NAME, before the file's first");
  w.comment("call; it also sets " + p + "-FILE-NAME-LENGTH (trailing spaces dropped).");
  w.line(p + "-SET-ADDRESSES.");
  w.words(4, {"SET", p + "-RECORDS", "TO", "ADDRESS", "OF", p + "-RECORD-TABLE"});
  w.words(4, {"SET", p + "-FILE-NAME-POINTER", "TO", "ADDRESS", "OF", p + "-FILE-NAME"});
  w.words(4, {"MOVE", "FUNCTION", "STORED-CHAR-LENGTH(" + p + "-FILE-NAME)", "TO",
              p + "-FILE-NAME-LENGTH"});
  for (size_t r = 0; r < copybook.records.size(); ++r) {
    std::string entry = p + "-RECORD-" + number(r + 1);
    w.words(4, {"SET", entry + "-ROOT-ITEM", "TO", "ADDRESS", "OF", p + "-ITEMS-" + number(r + 1)});
    w.words(4, {"SET", entry + "-COUNTERS", "TO", "ADDRESS", "OF", p + "-COUNTERS-" + number(r + 1)});
    w.words(4, {"SET", entry + "-RECORD-AREA", "TO", "ADDRESS", "OF",
                copybook.records[r].items[0].data_name});
  }
  w.line("    .");
  return w.text();
}

namespace {

// The qualified reference of a named item ("X OF G OF R") with one
// subscript 1 per repeating level, and its path ("R/G/X").
struct Reference {
  std::vector<std::string> words;
  std::string path;
};

Reference referenceOf(const Record &record, size_t index) {
  Reference reference;
  size_t subscripts = 0;
  std::vector<std::string> names;
  for (int at = static_cast<int>(index); at >= 0; at = record.items[at].parent) {
    const Item &item = record.items[at];
    if (item.occurs) ++subscripts;
    if (!item.data_name.empty()) names.push_back(item.data_name);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) reference.words.push_back("OF");
    reference.words.push_back(names[i]);
  }
  for (size_t i = names.size(); i-- > 0;)
    reference.path += names[i] + (i > 0 ? "/" : "");
  if (subscripts) {
    std::string list = "(";
    for (size_t i = 0; i < subscripts; ++i) list += i ? " 1" : "1";
    reference.words.push_back(list + ")");
  }
  return reference;
}

}  // namespace

std::string writeOffsetProbe(const Copybook &copybook, const std::string &record_copybook) {
  SourceWriter w;
  w.comment("Prints path|offset|size of every named item of the records in");
  w.comment(record_copybook + " as GnuCOBOL lays them out.");
  w.line("IDENTIFICATION DIVISION.");
  w.line("PROGRAM-ID. OFFSETPROBE.");
  w.line("DATA DIVISION.");
  w.line("WORKING-STORAGE SECTION.");
  w.line("COPY " + cobolLiteral(record_copybook) + ".");
  w.line("01 PROBE-BASE USAGE POINTER.");
  w.line("01 PROBE-BASE-NUMBER REDEFINES PROBE-BASE PIC 9(18) COMP-5.");
  w.line("01 PROBE-ITEM USAGE POINTER.");
  w.line("01 PROBE-ITEM-NUMBER REDEFINES PROBE-ITEM PIC 9(18) COMP-5.");
  w.line("01 PROBE-OFFSET PIC 9(9).");
  w.line("01 PROBE-SIZE PIC 9(9).");
  w.line("PROCEDURE DIVISION.");
  for (const Record &record : copybook.records) {
    w.words(4, {"SET", "PROBE-BASE", "TO", "ADDRESS", "OF", record.items[0].data_name});
    for (size_t i = 0; i < record.items.size(); ++i) {
      if (record.items[i].data_name.empty()) continue;
      Reference reference = referenceOf(record, i);
      std::vector<std::string> set = {"SET", "PROBE-ITEM", "TO", "ADDRESS", "OF"};
      set.insert(set.end(), reference.words.begin(), reference.words.end());
      w.words(4, set);
      w.words(4, {"COMPUTE", "PROBE-OFFSET", "=", "PROBE-ITEM-NUMBER", "-", "PROBE-BASE-NUMBER"});
      std::vector<std::string> length = {"MOVE", "FUNCTION", "BYTE-LENGTH("};
      length.insert(length.end(), reference.words.begin(), reference.words.end());
      length.insert(length.end(), {")", "TO", "PROBE-SIZE"});
      w.words(4, length);
      w.words(4, {"DISPLAY", cobolLiteral(reference.path + "|"), "PROBE-OFFSET", "\"|\"",
                  "PROBE-SIZE"});
    }
  }
  w.words(4, {"STOP", "RUN."});
  return w.text();
}

std::string itemOffsets(const Copybook &copybook) {
  std::string out;
  char digits[32];
  for (const Record &record : copybook.records) {
    for (size_t i = 0; i < record.items.size(); ++i) {
      const Item &item = record.items[i];
      if (item.data_name.empty()) continue;
      snprintf(digits, sizeof digits, "|%09u|%09u\n", item.offset, item.size);
      out += referenceOf(record, i).path + digits;
    }
  }
  return out;
}

}  // namespace cblxml_describe

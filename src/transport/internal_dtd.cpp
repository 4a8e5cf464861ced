// The internal DTD: one element declaration per element name among a list
// of siblings, with the content model of one occurrence (the model node),
// and one optional CDATA attribute-list declaration per attribute of that
// occurrence; then the declarations of the model node's children, list by
// list, in document order.
//
// Choosing the model node of the first element of a name in a list:
//   - the element itself when it has children;
//   - otherwise the first later sibling of that name with children; every
//     childless one met before it sets the repeated-empty mark, whose model
//     is "(#PCDATA)*";
//   - otherwise (no such sibling) the element itself.
// Only element siblings count: a text or a processing instruction never
// stands for an element of the same name.
//
// A list of many elements is looked at once, through a table of its names
// (first member, model node, mark), so a list of n elements costs O(n); a
// short list is looked at pair by pair.  The lists being declared form a
// stack, kept in a growing array, not in the call stack, so the depth of the
// tree does not matter.
#include <cstring>

#include "host/memory.h"
#include "transport/document_writer.hpp"
#include "transport/name_table.hpp"

namespace {

// Lists of at most this many elements are looked at pair by pair.
constexpr size_t kShortList = 8;

struct ModelChoice {
  const DomNode *model;
  bool repeated;
};

bool isElementNamed(const DomNode *node, const char *name) {
  return node->kind == DOM_ELEMENT && node->name != nullptr && strcmp(node->name, name) == 0;
}

// Whether an earlier element sibling has the name of element: the name was
// declared with it.
bool declaredEarlier(const DomNode *element) {
  for (const DomNode *sibling = element->prev_sibling; sibling != nullptr;
       sibling = sibling->prev_sibling)
    if (isElementNamed(sibling, element->name)) return true;
  return false;
}

ModelChoice chooseModel(const DomNode *element) {
  ModelChoice choice = {element, false};
  if (element->first_child != nullptr) return choice;
  for (const DomNode *sibling = element->next_sibling; sibling != nullptr;
       sibling = sibling->next_sibling) {
    if (!isElementNamed(sibling, element->name)) continue;
    if (sibling->first_child != nullptr) {
      choice.model = sibling;
      break;
    }
    choice.repeated = true;
  }
  return choice;
}

// The element declaration of element with the content model of the choice,
// and the attribute-list declarations of the model node.
void declareElement(CountedOutput &out, const DomNode *element, const ModelChoice &choice) {
  out.put("<!ELEMENT ", 10);
  out.put(element->name);
  out.put(" ", 1);
  const DomNode *model = choice.model;
  if (choice.repeated) {
    out.put("(#PCDATA)*>", 11);
  } else {
    bool mixed = false;
    for (const DomNode *child = model->first_child; child != nullptr; child = child->next_sibling)
      if (child->kind == DOM_TEXT) mixed = true;
    if (mixed) out.put("(#PCDATA", 8);
    size_t names = 0;
    for (const DomNode *child = model->first_child; child != nullptr;
         child = child->next_sibling) {
      if (child->kind != DOM_ELEMENT) continue;
      if (mixed) {
        out.put("|", 1);
        out.put(child->name);
      } else {
        out.put(names == 0 ? "(" : ",", 1);
        out.put(child->name);
        out.put("*", 1);
      }
      ++names;
    }
    if (mixed || names >= 2)
      out.put(")*>", 3);
    else if (names == 1)
      out.put(")>", 2);
    else
      out.put("EMPTY>", 6);
  }
  out.putNewLine();
  for (const DomNode *attribute = model->first_attribute; attribute != nullptr;
       attribute = attribute->next_sibling) {
    if (attribute->name == nullptr) continue;
    out.put("\t<!ATTLIST ", 11);
    out.put(element->name);
    out.put(" ", 1);
    out.put(attribute->name);
    out.put(" CDATA #IMPLIED>", 16);
    out.putNewLine();
  }
}

// One list of children being declared: the next child to look at, and for
// a long list the table of its names (slots null for a short one).
struct ListFrame {
  const DomNode *next;
  NameTable names;
};

class ListStack {
 public:
  ~ListStack() {
    for (size_t at = 0; at < size_; ++at) releaseNameTable(&frames_[at].names);
    cblxml_free(frames_);
  }

  bool empty() const { return size_ == 0; }
  ListFrame &top() { return frames_[size_ - 1]; }
  void pop() {
    releaseNameTable(&frames_[size_ - 1].names);
    --size_;
  }

  // Pushes the child list of holder (nothing when it has no children);
  // false when an allocation failed.
  bool pushChildren(const DomNode *holder) {
    if (holder->first_child == nullptr) return true;
    if (size_ == capacity_ && !grow()) return false;
    ListFrame &frame = frames_[size_];
    frame.next = holder->first_child;
    frame.names = NameTable{nullptr, 0, 0};
    size_t elements = 0;
    for (const DomNode *child = holder->first_child; child != nullptr; child = child->next_sibling)
      if (child->kind == DOM_ELEMENT && child->name != nullptr) ++elements;
    if (elements > kShortList) {
      if (!createNameTable(&frame.names)) return false;
      if (!fillNames(&frame.names, holder->first_child)) {
        releaseNameTable(&frame.names);
        return false;
      }
    }
    ++size_;
    return true;
  }

 private:
  // One pass over the list: the first member of each name, and its model
  // node and repeated-empty mark by the rules above.  False when the table
  // could not grow.
  static bool fillNames(NameTable *names, const DomNode *first) {
    // A run of elements of one name (a batch of records) takes the entry of
    // the one before without hashing the name again; nothing was inserted
    // in between, so the entry has not moved.
    NameTableEntry *last_entry = nullptr;
    const char *last_name = nullptr;
    for (const DomNode *child = first; child != nullptr; child = child->next_sibling) {
      if (child->kind != DOM_ELEMENT || child->name == nullptr) continue;
      bool inserted = false;
      NameTableEntry *entry = last_entry;
      if (last_name == nullptr || strcmp(last_name, child->name) != 0)
        entry = findOrInsertName(names, child->name, &inserted);
      if (entry == nullptr) return false;
      last_entry = entry;
      last_name = child->name;
      if (inserted) {
        entry->first = child;
        entry->model = child;
        entry->searching = child->first_child == nullptr;
      } else if (entry->searching) {
        if (child->first_child != nullptr) {
          entry->model = child;
          entry->searching = 0;
        } else {
          entry->repeated = 1;
        }
      }
    }
    return true;
  }

  bool grow() {
    size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
    if (capacity > SIZE_MAX / sizeof(ListFrame)) return false;
    void *grown = cblxml_reallocate(frames_, capacity * sizeof(ListFrame));
    if (grown == nullptr) return false;
    frames_ = static_cast<ListFrame *>(grown);
    capacity_ = capacity;
    return true;
  }

  ListFrame *frames_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace

void writeDeclarations(const XmlFileControlBlock *block, const DomNode *element,
                       OutputBuffer *buffer, int32_t *count) {
  if (element == nullptr || element->kind != DOM_ELEMENT || element->name == nullptr ||
      buffer == nullptr || count == nullptr)
    return;
  if (declaredEarlier(element)) return;
  CountedOutput out(block, buffer, count);
  ModelChoice choice = chooseModel(element);
  declareElement(out, element, choice);
  ListStack lists;
  if (!lists.pushChildren(choice.model)) {
    buffer->failed = 1;
    return;
  }
  while (!lists.empty()) {
    ListFrame &frame = lists.top();
    // The next element of the list that is the first of its name.
    const DomNode *child = frame.next;
    const NameTableEntry *entry = nullptr;
    const DomNode *previous = nullptr;
    for (; child != nullptr; child = child->next_sibling) {
      if (child->kind != DOM_ELEMENT || child->name == nullptr) continue;
      // An element of the name of the element before it is not the first
      // of its name.
      bool repeats_previous = previous != nullptr && strcmp(previous->name, child->name) == 0;
      previous = child;
      if (repeats_previous) continue;
      if (frame.names.slots != nullptr) {
        bool inserted = false;
        // Every name of the list is in the table: this finds, never inserts.
        entry = findOrInsertName(&frame.names, child->name, &inserted);
        if (entry != nullptr && entry->first == child) break;
      } else if (!declaredEarlier(child)) {
        break;
      }
    }
    if (child == nullptr) {
      lists.pop();
      continue;
    }
    frame.next = child->next_sibling;
    choice = entry != nullptr ? ModelChoice{entry->model, entry->repeated != 0} : chooseModel(child);
    declareElement(out, child, choice);
    if (!lists.pushChildren(choice.model)) {
      buffer->failed = 1;
      return;
    }
  }
}

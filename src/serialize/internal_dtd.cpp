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
// (first member, model node, mark, the first member of the next name), so a
// list of n elements costs O(n); a short list is looked at pair by pair.
// One walk over a list fills its table, tells whether it holds a text, and
// writes the content model of the list's holder as element content (in a
// growing buffer; a list with a text is then written again as mixed
// content), so a long list of records is walked once for the DTD.  The
// lists being declared form a stack, kept in a growing array, not in the
// call stack, so the depth of the tree does not matter.
#include <cstring>

#include "base/memory.h"
#include "serialize/document_writer.hpp"
#include "serialize/name_table.hpp"

namespace {

// Lists of at most this many elements are looked at pair by pair.
constexpr size_t kShortList = 8;

struct ModelChoice {
  const DomNode *model;
  bool repeated;
};

bool isElementNamed(const DomNode *node, const char *name) {
  return node->kind == DOM_ELEMENT && nodeName(node) != nullptr &&
         strcmp(nodeName(node), name) == 0;
}

// Whether an earlier element sibling has the name of element: the name was
// declared with it.
bool declaredEarlier(const DomNode *element) {
  for (const DomNode *sibling = nodePrevSibling(element); sibling != nullptr;
       sibling = nodePrevSibling(sibling))
    if (isElementNamed(sibling, nodeName(element))) return true;
  return false;
}

ModelChoice chooseModel(const DomNode *element) {
  ModelChoice choice = {element, false};
  if (nodeFirstChild(element) != nullptr) return choice;
  for (const DomNode *sibling = nodeNextSibling(element); sibling != nullptr;
       sibling = nodeNextSibling(sibling)) {
    if (!isElementNamed(sibling, nodeName(element))) continue;
    if (nodeFirstChild(sibling) != nullptr) {
      choice.model = sibling;
      break;
    }
    choice.repeated = true;
  }
  return choice;
}

// One list of children being declared.  A short list: the next child to
// look at, slots of names null.  A long list: the next first member of a
// name still to declare, and the table of its names.
struct ListFrame {
  const DomNode *next;
  NameTable names;
};

// What one pass over a child list saw: a text child (mixed content), and
// the number of element children.
struct ListLook {
  bool mixed;
  size_t names;
};

// A long list is a chain of blocks far apart: while one member is looked
// at, the memory of the next one's name and of the one after it is asked
// for, so that the walk does not wait for each in turn.
inline void prefetchAhead(const DomNode *node) {
#if defined(__GNUC__)
  const DomNode *next = nodeNextSibling(node);
  if (next == nullptr) return;
  __builtin_prefetch(nodeNextSibling(next));
  __builtin_prefetch(nodeName(next));
#else
  (void)node;
#endif
}

bool isNamedElement(const DomNode *node) {
  return node->kind == DOM_ELEMENT && nodeName(node) != nullptr;
}

// Fills the table of a long list, member by member in list order: the first
// member of each name, its model node and repeated-empty mark by the rules
// above, and the chain of first members (each entry's following).
class NameFiller {
 public:
  explicit NameFiller(NameTable *names) : names_(names) {}

  // False when the table could not grow.
  bool add(const DomNode *child) {
    // A run of elements of one name (a batch of records) takes the entry of
    // the one before without hashing the name again; nothing was inserted
    // in between, so the entry has not moved.
    bool inserted = false;
    NameTableEntry *entry = last_entry_;
    if (last_entry_ == nullptr || strcmp(last_entry_->key, nodeName(child)) != 0)
      entry = findOrInsertName(names_, nodeName(child), &inserted);
    if (entry == nullptr) return false;
    if (inserted) {
      entry->first = child;
      entry->model = child;
      entry->searching = nodeFirstChild(child) == nullptr;
      if (last_first_ == nullptr) {
        first_first_ = child;
      } else {
        // The entry of the name before is there: this finds, never inserts,
        // so entry stays where it is.
        bool found_new = false;
        findOrInsertName(names_, nodeName(last_first_), &found_new)->following = child;
      }
      last_first_ = child;
    } else if (entry->searching) {
      if (nodeFirstChild(child) != nullptr) {
        entry->model = child;
        entry->searching = 0;
      } else {
        entry->repeated = 1;
      }
    }
    last_entry_ = entry;
    return true;
  }

  // The first member of the list's first name.
  const DomNode *firstFirst() const { return first_first_; }

 private:
  NameTable *names_;
  NameTableEntry *last_entry_ = nullptr;
  const DomNode *last_first_ = nullptr;
  const DomNode *first_first_ = nullptr;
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

  // Pushes the child list of holder (nothing when it has no children), in
  // one pass over it that also fills *look.  With content, the pass writes
  // the list's element content model, "(name*,name*" (the end left to the
  // caller), until the list shows a text.  A list turns long at its
  // (kShortList + 1)th element: the table takes the elements before it
  // then, and each later one as it comes.  False when an allocation failed.
  bool pushChildren(const DomNode *holder, CountedOutput *content, ListLook *look) {
    *look = ListLook{false, 0};
    if (nodeFirstChild(holder) == nullptr) return true;
    if (size_ == capacity_ && !grow()) return false;
    ListFrame &frame = frames_[size_];
    frame.next = nodeFirstChild(holder);
    frame.names = NameTable{nullptr, 0, 0};
    NameFiller filler(&frame.names);
    size_t elements = 0;
    for (const DomNode *child = nodeFirstChild(holder); child != nullptr;
         child = nodeNextSibling(child)) {
      prefetchAhead(child);
      if (child->kind == DOM_TEXT) {
        look->mixed = true;
        content = nullptr;
      }
      if (child->kind != DOM_ELEMENT) continue;
      if (content != nullptr) {
        content->put(look->names == 0 ? "(" : ",", 1);
        content->put(nodeName(child));
        content->put("*", 1);
      }
      ++look->names;
      if (nodeName(child) == nullptr || ++elements <= kShortList) continue;
      bool filled = true;
      if (elements == kShortList + 1) {
        filled = createNameTable(&frame.names);
        for (const DomNode *early = nodeFirstChild(holder); filled && early != child;
             early = nodeNextSibling(early))
          if (isNamedElement(early)) filled = filler.add(early);
      }
      if (filled) filled = filler.add(child);
      if (!filled) {
        releaseNameTable(&frame.names);
        return false;
      }
    }
    if (frame.names.slots != nullptr) frame.next = filler.firstFirst();
    ++size_;
    return true;
  }

 private:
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

// The end of a content model of names element children.
void putContentEnd(CountedOutput &out, bool mixed, size_t names) {
  if (mixed || names >= 2)
    out.put(")*>", 3);
  else if (names == 1)
    out.put(")>", 2);
  else
    out.put("EMPTY>", 6);
}

// The whole content model of model's children, in a pass of its own.
void putContent(CountedOutput &out, const DomNode *model, bool mixed) {
  if (mixed) out.put("(#PCDATA", 8);
  size_t names = 0;
  for (const DomNode *child = nodeFirstChild(model); child != nullptr;
       child = nodeNextSibling(child)) {
    if (child->kind != DOM_ELEMENT) continue;
    if (mixed) {
      out.put("|", 1);
      out.put(nodeName(child));
    } else {
      out.put(names == 0 ? "(" : ",", 1);
      out.put(nodeName(child));
      out.put("*", 1);
    }
    ++names;
  }
  putContentEnd(out, mixed, names);
}

// The element declaration of element with the content model of the choice
// and the attribute-list declarations of the model node; the model node's
// child list is pushed on lists on the way.  False when an allocation
// failed.
bool declareAndPush(CountedOutput &out, ListStack &lists, const DomNode *element,
                    const ModelChoice &choice) {
  out.put("<!ELEMENT ", 10);
  out.put(nodeName(element));
  out.put(" ", 1);
  const DomNode *model = choice.model;
  ListLook look;
  if (choice.repeated) {
    out.put("(#PCDATA)*>", 11);
    if (!lists.pushChildren(model, nullptr, &look)) return false;
  } else if (out.canRewind()) {
    // One pass over a list (of a batch of records: a long one) both pushes
    // it and writes its element content; only a list with a text is then
    // written again, as mixed content.
    CountedOutput::Mark mark = out.mark();
    if (!lists.pushChildren(model, &out, &look)) return false;
    if (look.mixed) {
      out.rewind(mark);
      putContent(out, model, true);
    } else {
      putContentEnd(out, false, look.names);
    }
  } else {
    if (!lists.pushChildren(model, nullptr, &look)) return false;
    putContent(out, model, look.mixed);
  }
  out.putNewLine();
  for (const DomNode *attribute = nodeFirstAttribute(model); attribute != nullptr;
       attribute = nodeNextSibling(attribute)) {
    if (nodeName(attribute) == nullptr) continue;
    out.put("\t<!ATTLIST ", 11);
    out.put(nodeName(element));
    out.put(" ", 1);
    out.put(nodeName(attribute));
    out.put(" CDATA #IMPLIED>", 16);
    out.putNewLine();
  }
  return true;
}

}  // namespace

void writeDeclarations(const XmlFileControlBlock *block, const DomNode *element,
                       OutputBuffer *buffer, int32_t *count) {
  if (element == nullptr || element->kind != DOM_ELEMENT || nodeName(element) == nullptr ||
      buffer == nullptr || count == nullptr)
    return;
  if (declaredEarlier(element)) return;
  CountedOutput out(block, buffer, count);
  ModelChoice choice = chooseModel(element);
  ListStack lists;
  if (!declareAndPush(out, lists, element, choice)) {
    buffer->failed = 1;
    return;
  }
  while (!lists.empty()) {
    ListFrame &frame = lists.top();
    // The next element of the list that is the first of its name.
    const DomNode *child = frame.next;
    if (frame.names.slots != nullptr) {
      if (child == nullptr) {
        lists.pop();
        continue;
      }
      bool inserted = false;
      // Every name of the list is in the table: this finds, never inserts.
      const NameTableEntry *entry = findOrInsertName(&frame.names, nodeName(child), &inserted);
      frame.next = entry->following;
      choice = ModelChoice{entry->model, entry->repeated != 0};
    } else {
      const DomNode *previous = nullptr;
      for (; child != nullptr; child = nodeNextSibling(child)) {
        if (!isNamedElement(child)) continue;
        // An element of the name of the element before it is not the first
        // of its name.
        bool repeats_previous =
            previous != nullptr && strcmp(nodeName(previous), nodeName(child)) == 0;
        previous = child;
        if (!repeats_previous && !declaredEarlier(child)) break;
      }
      if (child == nullptr) {
        lists.pop();
        continue;
      }
      frame.next = nodeNextSibling(child);
      choice = chooseModel(child);
    }
    if (!declareAndPush(out, lists, child, choice)) {
      buffer->failed = 1;
      return;
    }
  }
}

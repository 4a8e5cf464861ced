// Record descriptions: linking a compiled descriptor table, occurrence
// counters in both modes, occurrence addresses, node matching and the
// conversion description, on tables laid out by the record layout builder.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "host/data_conversion.h"
#include "tree/dom_node.h"
#include "tree/record_description.h"
#include "tree/record_layout_builder.hpp"

using cblxml_test::RecordLayout;
using cblxml_test::RecordTable;

namespace {

// Links a one-record layout and returns its record description.
struct LinkedRecord {
  // Declared before record because members are constructed in that order and the description is
  // taken from the layout. Descriptors, counters and the record area are reached through the
  // layout, so it has to live as long as the record.
  RecordLayout layout;
  RecordDescription record;
  explicit LinkedRecord(std::initializer_list<std::string> lines)
      : layout(lines), record(layout.description()) {
    // Links in the constructor body, so a test starts with tree links, counter indexes and stored
    // names already filled in.
    xe_xml_rec_link(&record, 1);
  }
  ItemDescriptor *item(const char *name) { return layout.item(name); }
  // Returns a reference, so a test can set a counter by its index as well as read it. The index is
  // the counter_index that linking gave to an item.
  uint32_t &counter(size_t index) { return layout.counters()[index]; }
};

std::string storedName(const ItemDescriptor *item) {
  // Builds the string from pointer and length, without relying on a terminator in the table. A
  // null pointer, as for a name taken from a child, gives an empty string.
  return item->name_text != nullptr ? std::string(item->name_text, item->name_length) : "";
}

TEST(RecordLink, RootOnlyTable) {
  LinkedRecord linked{"01 root PIC X(4)"};
  ItemDescriptor *root = linked.item("root");
  // counter_span counts the counters below an item and leaves out its own. A lone root therefore
  // has span 0 while the record still has one counter.
  EXPECT_EQ(root->counter_span, 0u);
  EXPECT_EQ(root->counter_index, 0u);
  EXPECT_EQ(root->first_child_item, nullptr);
  EXPECT_EQ(root->table_next, nullptr);
  EXPECT_EQ(linked.record.last_item, root);
  EXPECT_EQ(storedName(root), "root");
  EXPECT_EQ(linked.layout.counterCount(), 1u);
  EXPECT_EQ(linked.record.record_flags & CBLXML_RECORDS_LINKED, CBLXML_RECORDS_LINKED);
}

TEST(RecordLink, RepeatingGroupWithTwoSubordinates) {
  LinkedRecord linked{
      "01 order",
      "05 line OCCURS 3",
      "10 quantity PIC 9(3)",
      "10 price PIC 9(5)V99",
      "05 total PIC 9(7)",
  };
  ItemDescriptor *order = linked.item("order");
  ItemDescriptor *line = linked.item("line");
  ItemDescriptor *quantity = linked.item("quantity");
  ItemDescriptor *price = linked.item("price");
  ItemDescriptor *total = linked.item("total");
  // The span is what one occurrence of the line needs: one counter for quantity and one for price.
  EXPECT_EQ(line->counter_span, 2u);
  EXPECT_EQ(line->counter_index, 1u);
  EXPECT_EQ(quantity->counter_index, 2u);
  EXPECT_EQ(price->counter_index, 3u);
  // The line has index 1 and its three blocks of two counters take 2 to 7, so total gets 8. The
  // blocks are reserved for every possible occurrence, not just for those in use.
  EXPECT_EQ(total->counter_index, 1u + 1 + 6) << "after the line's own counter and 3 x 2";
  EXPECT_EQ(order->counter_span, 1u + 6 + 1);
  // One more than the root's span, because the root's own counter at index 0 is not part of it.
  EXPECT_EQ(order->counter_span + 1, linked.layout.counterCount());

  // These links form the tree of the data description, separate from the table_prev and table_next
  // chain further down, which runs through the items in the order of their lines.
  EXPECT_EQ(order->first_child_item, line);
  EXPECT_EQ(order->last_child_item, total);
  EXPECT_EQ(line->next_item, total);
  EXPECT_EQ(total->prev_item, line);
  EXPECT_EQ(line->first_child_item, quantity);
  EXPECT_EQ(line->last_child_item, price);
  EXPECT_EQ(quantity->next_item, price);
  EXPECT_EQ(price->prev_item, quantity);
  // The next item in the table is total, but it belongs to another group, so the sibling chain of
  // the line's children has to end here.
  EXPECT_EQ(price->next_item, nullptr);
  for (ItemDescriptor *child : {quantity, price}) EXPECT_EQ(child->parent_item, line);
  EXPECT_EQ(total->parent_item, order);
  EXPECT_EQ(order->parent_item, nullptr);

  // The walk chains the table both ways and finds every stored name.
  const char *names[] = {"order", "line", "quantity", "price", "total"};
  for (size_t i = 0; i < 5; ++i) {
    ItemDescriptor *item = linked.layout.item(i);
    EXPECT_EQ(storedName(item), names[i]);
    EXPECT_EQ(item->table_prev, i == 0 ? nullptr : linked.layout.item(i - 1));
    EXPECT_EQ(item->table_next, i == 4 ? nullptr : linked.layout.item(i + 1));
  }
  EXPECT_EQ(linked.record.last_item, total);
}

// Going from level 15 back to 10 closes group b, and going back to 05 closes group a. Each item
// must join the group that is still open at its level.
TEST(RecordLink, LevelReturningUpwardsEndsTheGroup) {
  LinkedRecord linked{
      "01 r", "05 a", "10 b", "15 c PIC X", "10 d PIC X", "05 e PIC X",
  };
  ItemDescriptor *a = linked.item("a"), *b = linked.item("b"), *c = linked.item("c");
  ItemDescriptor *d = linked.item("d"), *e = linked.item("e");
  EXPECT_EQ(c->parent_item, b);
  EXPECT_EQ(d->parent_item, a);
  EXPECT_EQ(b->next_item, d);
  EXPECT_EQ(e->parent_item, linked.item("r"));
  EXPECT_EQ(a->next_item, e);
  // The item behind a group starts after the group's own counter and everything below it: a has
  // index 1 and span 3 for b, c and d, so e gets 5.
  EXPECT_EQ(e->counter_index, a->counter_index + 1 + a->counter_span);
  EXPECT_EQ(linked.item("r")->counter_span + 1, linked.layout.counterCount());
}

TEST(RecordLink, LevelBetweenTwoLevelsJoinsTheInnerGroup) {
  // 07 matches no earlier level: it is taken as a sibling of the 10 item
  // (the way the data description nests it) instead of looping.
  LinkedRecord linked{"01 r", "05 a", "10 b PIC X", "07 c PIC X", "05 d PIC X"};
  // The 07 item lies deeper than the 05 group but not as deep as the 10 item, so it stays inside
  // a, next to b. The following 05 item then closes a as usual.
  EXPECT_EQ(linked.item("c")->parent_item, linked.item("a"));
  EXPECT_EQ(linked.item("b")->next_item, linked.item("c"));
  EXPECT_EQ(linked.item("d")->parent_item, linked.item("r"));
  EXPECT_EQ(linked.item("r")->counter_span + 1, linked.layout.counterCount());
}

// The table holds a second item with the level of the root. Linking must stop in front of it: the
// last item of the record is a, and the other 01 item gets no parent.
TEST(RecordLink, LevelOfTheRootEndsTheRecord) {
  RecordLayout layout{"01 r", "05 a PIC X", "01 other PIC X"};
  RecordDescription record = layout.description();
  xe_xml_rec_link(&record, 1);
  EXPECT_EQ(record.last_item, layout.item("a"));
  EXPECT_EQ(layout.item("other")->parent_item, nullptr);
  EXPECT_EQ(layout.item("r")->last_child_item, layout.item("a"));
}

TEST(RecordLink, SecondLinkChangesNothing) {
  RecordTable table{{"01 first", "05 a OCCURS 2", "10 b PIC X"}, {"01 second PIC X(3)"}};
  // The first call does the real work. Everything after it compares against the state it left,
  // with pointers and indexes already in place.
  xe_xml_rec_link(table.records(), table.count());
  std::vector<std::vector<uint8_t>> tables;
  for (size_t i = 0; i < 2; ++i) {
    RecordLayout &layout = table.layout(i);
    // Copies the raw bytes of the table, so that a change to any field of any descriptor shows,
    // not just to the fields the other tests look at.
    tables.emplace_back(layout.tableBytes(), layout.tableBytes() + layout.tableSize());
  }
  // The description entries are copied as well, since linking also writes last_item and the flag
  // there.
  std::vector<RecordDescription> entries(table.records(), table.records() + 2);
  xe_xml_rec_link(table.records(), table.count());
  for (size_t i = 0; i < 2; ++i) {
    RecordLayout &layout = table.layout(i);
    EXPECT_EQ(memcmp(tables[i].data(), layout.tableBytes(), layout.tableSize()), 0) << i;
    EXPECT_EQ(memcmp(&entries[i], &table.records()[i], sizeof(RecordDescription)), 0) << i;
  }
  EXPECT_EQ(table.records()[0].record_flags, CBLXML_RECORDS_LINKED);
  // The flag on entry 0 stands for the whole table. Entry 1 was linked all the same, as its
  // last_item shows.
  EXPECT_EQ(table.records()[1].record_flags, 0u) << "only the first entry is marked";
  EXPECT_EQ(table.records()[1].last_item, table.layout(1).item("second"));
  // A count of zero and a null table are both accepted and must return without touching anything.
  xe_xml_rec_link(table.records(), 0);  // nothing to do
  xe_xml_rec_link(nullptr, 3);
}

// Behind the fixed part come the name, the namespace and the format, each padded to a multiple of
// 16 bytes. Here they start at offsets 0, 16 and 48 from the end of the extended fixed part, and
// the next item follows at 64.
TEST(RecordLink, VariablePartPaddingAndLongerFixedPart) {
  // Strings of 1, 16 and 17 bytes take 16, 16 and 32 bytes; flag bits
  // 0xFF00 add a word to the fixed part.
  const std::string sixteen(16, 'n'), seventeen(17, 'u');
  LinkedRecord linked{
      "01 r",
      "05 " + sixteen + " NAMESPACE " + seventeen + " PIC ZZ9 FLAGS 0100",
      "05 x PIC X",
  };
  ItemDescriptor *root = linked.layout.item(0);
  ItemDescriptor *item = linked.layout.item(1);
  const uint8_t *base = reinterpret_cast<const uint8_t *>(item);
  // The root has no extension and a name of one byte, so it takes the plain fixed size and one
  // padded unit of 16.
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(item) - reinterpret_cast<const uint8_t *>(root),
            static_cast<ptrdiff_t>(CBLXML_ITEM_FIXED_SIZE + 16));
  // The flag 0100 lies within 0xFF00, so this item's strings begin behind the extended fixed part.
  // Using the plain size here would read the added word as text.
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(item->name_text), base + CBLXML_ITEM_EXTENDED_SIZE);
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(item->namespace_text),
            base + CBLXML_ITEM_EXTENDED_SIZE + 16);
  // The namespace has 17 bytes and takes 32 with padding, which moves the format to 16 + 32.
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(item->format_text),
            base + CBLXML_ITEM_EXTENDED_SIZE + 16 + 32);
  // The format has 3 bytes and takes 16. An error in any of the earlier sizes would also move the
  // start of the next item.
  EXPECT_EQ(reinterpret_cast<const uint8_t *>(item->table_next),
            base + CBLXML_ITEM_EXTENDED_SIZE + 16 + 32 + 16);
  EXPECT_EQ(item->table_next, linked.item("x"));
  EXPECT_EQ(std::string(item->format_text, item->format_length), "ZZ9");
  EXPECT_EQ(CBLXML_ITEM_FIXED_SIZE, static_cast<size_t>(CBLXML_OFFSET(92, 136)));
}

// Items whose name or namespace comes from a child have no text of their own in the table. Their
// lengths are still filled in, taken from the children that hold them: 8 for PIC X(8) and 20 for
// PIC X(20).
TEST(RecordLink, NamesTakenFromChildrenAreNotStored) {
  LinkedRecord linked{
      "01 r",
      "05 any NAME-FROM-CHILD NAMESPACE-FROM-CHILD",
      "10 n PIC X(8) HOLDS-NAME",
      "10 u PIC X(20) HOLDS-NAMESPACE",
      "05 after PIC X",
  };
  ItemDescriptor *any = linked.layout.item(1);
  EXPECT_EQ(any->name_text, nullptr);
  EXPECT_EQ(any->namespace_text, nullptr);
  EXPECT_EQ(any->name_length, 8u) << "the holder's length";
  EXPECT_EQ(any->namespace_length, 20u);
  // With no strings stored, the item is just its fixed part. If the linking step skipped
  // name_length bytes anyway, it would miss the start of the next item.
  EXPECT_EQ(reinterpret_cast<uint8_t *>(any->table_next) - reinterpret_cast<uint8_t *>(any),
            static_cast<ptrdiff_t>(CBLXML_ITEM_FIXED_SIZE));
  // Shows that the walk went on at the right place after the items without stored names.
  EXPECT_EQ(storedName(linked.item("after")), "after");
}

// 01 r / 05 a OCCURS 2 / 10 b OCCURS 3 / 15 c: counters r 0, a 1, b 2 + 4k,
// c 3 + 4k + j for a's occurrence k and b's occurrence j.
struct NestedRepeats : ::testing::Test {
  LinkedRecord linked{"01 r", "05 a OCCURS 2", "10 b OCCURS 3", "15 c PIC X(2)"};
  ItemDescriptor *r = linked.item("r");
  ItemDescriptor *a = linked.item("a");
  ItemDescriptor *b = linked.item("b");
  ItemDescriptor *c = linked.item("c");
  // Points into the layout's own counters, so a value written here is what the library calls on
  // linked.record will see.
  uint32_t *counters = linked.layout.counters();
};

// Built from the inside out: b has one counter below it, a has b's own and 3 x 1, which is 4, and
// r has a's own and 2 x 4, which is 9. The root's counter makes 10.
TEST_F(NestedRepeats, SpansAndIndexes) {
  EXPECT_EQ(b->counter_span, 1u);
  EXPECT_EQ(a->counter_span, 4u);
  EXPECT_EQ(r->counter_span, 9u);
  EXPECT_EQ(c->counter_index, 3u);
  EXPECT_EQ(linked.layout.counterCount(), 10u);
}

TEST_F(NestedRepeats, CounterAddressBySubscript) {
  // Subscripts count from 1. With a at 2 and b at 3, the counter of c is 3 + 4 x 1 + 2 = 9.
  a->subscript = 2;
  b->subscript = 3;
  counters[9] = 5;
  EXPECT_EQ(xe_xml_itm_count_get(&linked.record, c), 5) << "block 4 x 1, then 1 x 2, index 3";
  // Going back to the first b inside the second a gives 3 + 4 + 0 = 7.
  b->subscript = 1;
  counters[7] = 0xFFFFFFFFu;
  EXPECT_EQ(xe_xml_itm_count_get(&linked.record, c), -1) << "maximum reads as -1";
  // a occurs twice, so both 0 and 3 are out of range. The result is then 0, which a caller cannot
  // tell from a counter that holds 0.
  a->subscript = 0;  // outside 1..occurs: no counter, nothing read
  EXPECT_EQ(xe_xml_itm_count_get(&linked.record, c), 0);
  a->subscript = 3;
  EXPECT_EQ(xe_xml_itm_count_get(&linked.record, c), 0);
}

// Here the counters themselves choose the block: the value of a parent's counter, the number of
// occurrences filled so far, is the index of the block to use next. The item's own counter does
// not matter for its address.
TEST_F(NestedRepeats, CounterAddressByCounters) {
  xe_xml_rec_count_reset_zeroes(&linked.record);
  // All counters are zero, so every parent is at its first block and c has its plain
  // counter_index.
  EXPECT_EQ(xe_xml_itm_countadd_get(&linked.record, c), counters + 3);
  counters[1] = 1;  // one occurrence of a present: the next goes to block 1
  // With one a filled, b's counter in the second block is 2 + 4 = 6. Its value 2 then moves c by
  // two more: 3 + 4 + 2 = 9.
  counters[2 + 4] = 2;
  EXPECT_EQ(xe_xml_itm_countadd_get(&linked.record, b), counters + 6);
  EXPECT_EQ(xe_xml_itm_countadd_get(&linked.record, c), counters + 3 + 4 + 2);
  // Maximum is not taken as a number of filled occurrences. Multiplied as one, it would lead far
  // outside the counters.
  counters[1] = 0xFFFFFFFFu;  // at maximum: block 0
  counters[2] = 0;
  EXPECT_EQ(xe_xml_itm_countadd_get(&linked.record, c), counters + 3);
  counters[1] = 2;  // every occurrence of a filled: no block to count in
  EXPECT_EQ(xe_xml_itm_countadd_get(&linked.record, c), nullptr);
  // A full group still has a counter of its own. Its value blocks the items below it, not the
  // group itself.
  EXPECT_EQ(xe_xml_itm_countadd_get(&linked.record, a), counters + 1);
  EXPECT_EQ(xe_xml_itm_countadd_get(nullptr, a), nullptr);
  EXPECT_TRUE(linked.layout.countersIntact());
}

TEST_F(NestedRepeats, CountAdd) {
  // Starts from maximum to show that adding does not wrap around: the first add replaces the
  // marker with n instead of adding 1 to 0xFFFFFFFF.
  xe_xml_rec_count_reset_maximum(&linked.record);
  xe_xml_itm_count_add(&linked.record, a, 1);
  EXPECT_EQ(counters[1], 1u) << "a counter at maximum becomes n";
  xe_xml_itm_count_add(&linked.record, a, 1);
  EXPECT_EQ(counters[1], 2u);
  // a holds 2, which equals its OCCURS, so the address of b's counter is null and the call must
  // return without writing.
  xe_xml_itm_count_add(&linked.record, b, 3);  // a is full: nowhere to count
  EXPECT_TRUE(linked.layout.countersIntact());
  // With one a filled, b is counted in the second block, at 2 + 4 = 6. The counter is set to 0
  // first because it still holds maximum from the reset.
  counters[1] = 1;
  counters[2 + 4] = 0;
  xe_xml_itm_count_add(&linked.record, b, 2);
  EXPECT_EQ(counters[6], 2u);
  // A negative n counts down.
  xe_xml_itm_count_add(&linked.record, b, -1);
  EXPECT_EQ(counters[6], 1u);
}

TEST_F(NestedRepeats, ResetsCoverEveryCounterAndNoMore) {
  xe_xml_rec_count_reset_maximum(&linked.record);
  // Ten is the full number for this layout, including the blocks of occurrences that hold no data
  // yet.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(counters[i], 0xFFFFFFFFu) << i;
  xe_xml_rec_count_reset_zeroes(&linked.record);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(counters[i], 0u) << i;
  EXPECT_TRUE(linked.layout.countersIntact());
}

TEST(RecordCounters, ResetEveryRecordOfATable) {
  RecordTable table{{"01 x", "05 y OCCURS 4", "10 z PIC X"}, {"01 w PIC X"}};
  xe_xml_rec_link(table.records(), table.count());
  xe_xml_rec_reset_maximum(table.records(), table.count());
  for (size_t record = 0; record < 2; ++record) {
    RecordLayout &layout = table.layout(record);
    for (size_t i = 0; i < layout.counterCount(); ++i)
      EXPECT_EQ(layout.counters()[i], 0xFFFFFFFFu) << record << "/" << i;
    EXPECT_TRUE(layout.countersIntact());
  }
  xe_xml_rec_reset_zeroes(table.records(), 1);
  // Index 5 is the last counter of the first record: x has 0, y has 1, and the four occurrences of
  // z have 2 to 5. A reset that stopped at the items instead of the occurrences would miss it.
  EXPECT_EQ(table.layout(0).counters()[5], 0u);
  EXPECT_EQ(table.layout(1).counters()[0], 0xFFFFFFFFu) << "only n records";
}

// The result is the number of occurrences to process, kept within the item's OCCURS, where an item
// that does not repeat counts as one. A counter at maximum gives the whole number, and
// ALWAYS-MAXIMUM does so whatever the counter says, even 0.
TEST(RecordCounters, CountMax) {
  struct Case {
    const char *label;
    const char *line;
    uint32_t counter;
    int32_t expected;
  } cases[] = {
      {"always maximum, not repeating", "05 i PIC X ALWAYS-MAXIMUM", 0, 1},
      {"always maximum, occurs 5", "05 i PIC X OCCURS 5 ALWAYS-MAXIMUM", 0, 5},
      {"counter 0", "05 i PIC X OCCURS 5", 0, 0},
      {"counter at maximum", "05 i PIC X OCCURS 5", 0xFFFFFFFFu, 5},
      {"counter at maximum, not repeating", "05 i PIC X", 0xFFFFFFFFu, 1},
      {"counter within occurs", "05 i PIC X OCCURS 5", 2, 2},
      {"counter past occurs", "05 i PIC X OCCURS 5", 9, 5},
      {"counter 1, not repeating", "05 i PIC X", 1, 1},
  };
  for (const Case &c : cases) {
    RecordLayout layout{"01 r", c.line};
    RecordDescription record = layout.description();
    xe_xml_rec_link(&record, 1);
    // The layout has just the root and i, so i has counter index 1. It is set after linking, which
    // gives the item that index.
    layout.counters()[1] = c.counter;
    EXPECT_EQ(xe_xml_itm_count_max(&record, layout.item("i")), c.expected) << c.label;
  }
}

// 01 order / 05 id / 05 line OCCURS 3 (quantity, price) / 05 total.
struct OrderRecord : ::testing::Test {
  LinkedRecord linked{
      "01 order",
      "05 id PIC 9(4) ATTRIBUTE",
      "05 line OCCURS 3",
      "10 quantity PIC 9(3)",
      "10 price PIC 9(5)V99",
      "05 total PIC 9(7)",
  };
  ItemDescriptor *order = linked.item("order");
  ItemDescriptor *id = linked.item("id");
  ItemDescriptor *line = linked.item("line");
  ItemDescriptor *price = linked.item("price");
  ItemDescriptor *total = linked.item("total");
  uint8_t *area = linked.layout.area();
};

// The layout is checked first because the address tests rely on these numbers. The id takes 4
// bytes; a line takes 3 + 7, since the V in 9(5)V99 needs no byte; total follows at 4 + 3 x 10 =
// 34.
TEST_F(OrderRecord, BuilderOffsets) {
  EXPECT_EQ(order->size, 4u + 3 * 10 + 7);
  EXPECT_EQ(line->offset, 4u);
  EXPECT_EQ(line->size, 10u);
  EXPECT_EQ(price->offset, 7u);
  EXPECT_EQ(total->offset, 34u);
  EXPECT_EQ(linked.layout.areaSize(), 41u);
}

TEST_F(OrderRecord, AddressByCounters) {
  xe_xml_rec_count_reset_zeroes(&linked.record);
  // The last argument 0 selects addressing by counters: the address is that of the next occurrence
  // to fill, so a counter of 0 means the first one.
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, total, 0), area + 34);
  linked.counter(total->counter_index) = 1;
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, total, 0), nullptr)
      << "a non-repeating item whose counter is already 1";
  // Two lines are filled, so the third is next and starts at 4 + 20 = 24. An item inside the line
  // moves with it: the price goes from 7 to 27.
  linked.counter(line->counter_index) = 2;
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, line, 0), area + 4 + 2 * 10);
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, price, 0), area + 7 + 2 * 10)
      << "the price of the line being filled";
  linked.counter(line->counter_index) = 3;
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, line, 0), nullptr)
      << "a repeating item whose counter equals occurs";
  // With all three lines used there is no line to hold a price. Without this check the address
  // would run into total, which starts right behind the third line.
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, price, 0), nullptr);

  // Maximum is read differently by kind: a repeating item counts as full and gives null, while an
  // item that does not repeat gives its one occurrence.
  xe_xml_rec_count_reset_maximum(&linked.record);
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, line, 0), nullptr)
      << "maximum on a repeating item";
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, id, 0), area + 0)
      << "maximum on a non-repeating item: its first occurrence";
  EXPECT_TRUE(linked.layout.countersIntact());
}

TEST_F(OrderRecord, AddressBySubscripts) {
  // The last argument 1 selects addressing by subscripts, which count from 1, so the third line
  // adds 2 x 10 and not 3 x 10. The range is 1 to 3; 4 and 0 on either side of it give null.
  line->subscript = 3;
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, price, 1), area + 7 + 2 * 10);
  line->subscript = 4;
  // The subscript out of range belongs to the parent, and that is enough to leave the price
  // without an address.
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, price, 1), nullptr);
  line->subscript = 0;
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, line, 1), nullptr);
  // An item without OCCURS accepts 1 as its sole subscript.
  total->subscript = 2;
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, total, 1), nullptr)
      << "a second occurrence of an item that does not repeat";
  total->subscript = 1;
  EXPECT_EQ(xe_xml_itm_addr_get(&linked.record, total, 1), area + 34);
  EXPECT_EQ(xe_xml_itm_addr_get(nullptr, total, 1), nullptr);
}

// A document tree to match items against.
struct Tree {
  DomNode *document = nullptr;
  Tree() { xe_xml_dom_doc_node(&document); }
  ~Tree() { xe_xml_dom_free_node(document, 1); }
  // Without a parent the element stays detached: the document is its owner but will not free it,
  // so the test has to. With a parent it is freed with the tree.
  DomNode *element(DomNode *parent, const char *name, const char *uri = nullptr) {
    DomNode *node = nullptr;
    xe_xml_dom_element_node(document, &node, name, uri);
    if (parent != nullptr) appendChildNode(parent, node);
    return node;
  }
};

// A name must be equal in full, while a stored namespace need only be the beginning of the node's.
// So "urn:a" accepts "urn:a:b" but not "urn:b", and a node without a namespace fails if the item
// has one stored.
TEST(RecordMatch, NameAndNamespaceRules) {
  LinkedRecord linked{"01 item NAMESPACE urn:a", "05 plain PIC X", "05 any NAME-FROM-CHILD",
                      "10 n PIC X(4) HOLDS-NAME", "05 loose PIC X NAMESPACE-FROM-CHILD NAMESPACE x"};
  ItemDescriptor *item = linked.item("item");
  ItemDescriptor *plain = linked.item("plain");
  ItemDescriptor *any = linked.layout.item(2);
  // Has a namespace stored and is also marked to take it from a child. The mark wins: "urn:q"
  // matches although it does not begin with "x".
  ItemDescriptor *loose = linked.item("loose");
  Tree tree;
  struct Case {
    const char *label;
    const char *name;
    const char *uri;
    ItemDescriptor *item;
    int expected;
  } cases[] = {
      {"same name and namespace", "item", "urn:a", item, 1},
      {"stored namespace is a prefix of the node's", "item", "urn:a:b", item, 1},
      {"node's namespace is a prefix of the stored", "item", "urn:", item, 0},
      {"no namespace on the node", "item", nullptr, item, 0},
      {"other namespace", "item", "urn:b", item, 0},
      {"stored name is a proper prefix", "items", "urn:a", item, 0},
      {"node name is a prefix of the stored", "ite", "urn:a", item, 0},
      {"no namespace stored: any", "plain", "urn:z", plain, 1},
      {"name from a child: any name", "whatever", nullptr, any, 1},
      {"namespace from a child: any", "loose", "urn:q", loose, 1},
  };
  for (const Case &c : cases) {
    // Detached nodes are enough here, because matchNodeName looks at the node itself and not at
    // its position.
    DomNode *node = tree.element(nullptr, c.name, c.uri);
    EXPECT_EQ(matchNodeName(node, c.item, &linked.record), c.expected) << c.label;
    xe_xml_dom_free_node(node, 0);
  }
  DomNode *nameless = nullptr;
  // The empty name is stored as null. Such a node can match only an item that takes its name from
  // a child; against a stored name it fails.
  xe_xml_dom_attr_node(tree.document, &nameless, "", nullptr, "v");
  EXPECT_EQ(matchNodeName(nameless, plain, nullptr), 0) << "a node without a name";
  EXPECT_EQ(matchNodeName(nameless, any, nullptr), 1);
  xe_xml_dom_free_node(nameless, 0);
  EXPECT_EQ(matchNodeName(nullptr, plain, nullptr), 0);
  EXPECT_EQ(matchNodeName(tree.document, nullptr, nullptr), 0);
}

// matchNodePath compares the node and its ancestors with the item and its parents, level by level,
// and both chains must end together at the document. A matching name alone is not enough: the tree
// below has four elements named b, and one of them is right.
TEST(RecordMatch, PathFixesTheDepth) {
  LinkedRecord linked{"01 r", "05 a", "10 b PIC X", "10 any NAME-FROM-CHILD",
                      "15 n PIC X(3) HOLDS-NAME"};
  ItemDescriptor *r = linked.item("r");
  ItemDescriptor *b = linked.item("b");
  ItemDescriptor *any = linked.layout.item(3);
  Tree tree;
  // The elements named b stand at r/a/b, r/b, r/a/x/b and r/c/b. The third has the right names r,
  // a and b in its chain but one level too many.
  DomNode *root = tree.element(tree.document, "r");
  DomNode *a = tree.element(root, "a");
  DomNode *b_right = tree.element(a, "b");
  DomNode *b_shallow = tree.element(root, "b");
  DomNode *x = tree.element(a, "x");
  DomNode *b_deep = tree.element(x, "b");
  DomNode *other = tree.element(a, "other");
  DomNode *wrong_parent = tree.element(tree.element(root, "c"), "b");
  struct Case {
    const char *label;
    DomNode *node;
    ItemDescriptor *item;
    int expected;
  } cases[] = {
      {"right depth", b_right, b, 1},
      {"one level shallower", b_shallow, b, 0},
      {"one level deeper", b_deep, b, 0},
      {"parent of another name", wrong_parent, b, 0},
      {"any name at the right depth", other, any, 1},
      {"any name one level deeper", b_deep, any, 0},
      {"the root element", root, r, 1},
      {"root item below the root element", a, r, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(matchNodePath(c.node, c.item, &linked.record), c.expected) << c.label;

  // Has the name of the root item but no document node above it, so the path is not complete.
  DomNode *detached = tree.element(nullptr, "r");
  EXPECT_EQ(matchNodePath(detached, r, nullptr), 0) << "not attached to a document";
  // Names a and b agree with the items, but the chain ends before the root element r is reached.
  DomNode *detached_parent = tree.element(nullptr, "a");
  DomNode *child = tree.element(detached_parent, "b");
  EXPECT_EQ(matchNodePath(child, b, nullptr), 0);
  xe_xml_dom_free_node(detached, 0);
  // Frees the child with its parent, so the child needs no call of its own.
  xe_xml_dom_free_node(detached_parent, 0);
  EXPECT_EQ(matchNodePath(nullptr, b, nullptr), 0);
}

TEST(ConversionDescriptionOfAnItem, WordsFromTheCodes) {
  // The first three members are codes of the item, the last three the words expected for them. The
  // rows cover each part independently, so a code without a mapping does not disturb the others:
  // category 1 with usage 13 still gives 0x10.
  struct Case {
    int category, usage, sign;
    uint32_t category_word, usage_word, sign_word;
  } cases[] = {
      {1, 0, 0, 0x10, 8, 0}, {2, 1, 1, 0x13, 8, 2}, {3, 4, 2, 0x13, 3, 1},
      {4, 5, 3, 0x11, 0, 4}, {5, 6, 4, 0x14, 5, 3}, {6, 7, 5, 0x15, 6, 1},
      {7, 8, 0, 0x16, 7, 0}, {8, 11, 0, 0x12, 8, 0}, {1, 12, 0, 0x10, 9, 0},
      // National usages are numeric whatever the category code.
      {2, 2, 0, 0x10, 1, 0}, {6, 3, 0, 0x10, 2, 0},
      // Codes without a mapping: 0, and for the usage 4, which the
      // converter refuses.
      {9, 9, 6, 0, 4, 0}, {0, 10, 200, 0, 4, 0}, {1, 13, 0, 0x10, 4, 0},
  };
  for (const Case &c : cases) {
    // The codes are set by keywords, whatever the picture would give, so that combinations no
    // picture produces can be tested too.
    std::string line = "05 i PIC X(3) SIZE 3 CATEGORY " + std::to_string(c.category) + " USAGE-CODE " +
                       std::to_string(c.usage) + " SIGN-CODE " + std::to_string(c.sign);
    RecordLayout layout{"01 r", line};
    ConversionDescription description;
    // The record is not linked here. These items have no format, so the description needs just the
    // size and the codes.
    ASSERT_EQ(fillConversionDescription(layout.item("i"), &description), 0);
    EXPECT_EQ(description.size, 3u);
    EXPECT_EQ(description.category, c.category_word) << line;
    EXPECT_EQ(description.usage, c.usage_word) << line;
    EXPECT_EQ(description.sign, c.sign_word) << line;
    EXPECT_EQ(description.flag, 0u);
    EXPECT_EQ(description.format, nullptr);
    releaseConversionDescription(&description);
  }
}

// Every category and usage code, with and without a format: the items
// that itemStoresText hands to DMSetCblText receive there the bytes that
// DMSetCblData gives them through their description.
TEST(ConversionDescriptionOfAnItem, TextItemsStoreWhatTheirDescriptionStores) {
  DMHandle *handle = DMInit(DM_KIND_ALPHANUMERIC, 0, 0, 0, 0);
  ASSERT_NE(handle, nullptr);
  // Counts the items that pass the filter, so that the test cannot succeed by skipping all of the
  // 280 combinations.
  int text_items = 0;
  for (int category = 0; category <= 9; ++category) {
    for (int usage = 0; usage <= 13; ++usage) {
      for (const char *format : {"", " FORMAT XX"}) {
        std::string line = "05 i PIC X(5) SIZE 5 CATEGORY " + std::to_string(category) +
                           " USAGE-CODE " + std::to_string(usage) + format;
        RecordLayout layout{"01 r", line};
        RecordDescription record = layout.description();
        // Linking is needed here, unlike in the test above, because it sets the pointer to the
        // format text that half of the items have.
        xe_xml_rec_link(&record, 1);
        const ItemDescriptor *item = layout.item("i");
        int justified = -1;
        if (!itemStoresText(item, &justified)) continue;
        ++text_items;
        // Category 7 is the one whose text is stored with the justified flag set, and the flag is
        // handed on to DMSetCblText below.
        EXPECT_EQ(justified, category == 7 ? 1 : 0) << line;
        // For an item of 5 bytes these are the empty text, a shorter one, an exact one and one
        // that is too long, so both filling up and cutting off are compared.
        for (const std::string text : {"", "ab", "abcde", "abcdefgh"}) {
          ConversionDescription description;
          ASSERT_EQ(fillConversionDescription(item, &description), 0);
          // The buffers are two bytes longer than the item and filled with a marker. Because whole
          // buffers are compared, bytes left unwritten, or written past the end by one of the two
          // calls, show as a difference.
          std::string described(7, '#'), direct(7, '#');
          const uint32_t length = static_cast<uint32_t>(text.size());
          EXPECT_EQ(DMSetCblData(handle, &description, &described[0], DM_TEXT_PLAIN, text.data(),
                                 length),
                    DM_OK)
              << line;
          EXPECT_EQ(DMSetCblText(handle, &direct[0], 5, justified, text.data(), length), DM_OK);
          EXPECT_EQ(direct, described) << line << ": \"" << text << "\"";
          // The description is filled anew for each text, so it has to be released inside the
          // loop.
          releaseConversionDescription(&description);
        }
      }
    }
  }
  // Categories 2, 3, 5, 6 and 7 under the eleven usages that are neither
  // national nor COMP-X, without a format.
  EXPECT_EQ(text_items, 5 * 11);
  DMTerm(handle);
}

TEST(ConversionDescriptionOfAnItem, FormatBytesFlagAndString) {
  RecordLayout layout{"01 r", "05 amount PIC -ZZ9.99 FLAGS 2", "05 n PIC N(4)",
                      "05 h PIC N(2) USAGE-CODE 3"};
  // Linked first, because the format string is found through the pointer that linking sets.
  RecordDescription record = layout.description();
  xe_xml_rec_link(&record, 1);
  ConversionDescription description;
  ASSERT_EQ(fillConversionDescription(layout.item("amount"), &description), 0);
  EXPECT_EQ(description.size, 7u);
  EXPECT_EQ(description.category, 0x11u);
  EXPECT_EQ(description.flag, 1u);
  EXPECT_EQ(description.format_byte_1, 5u);
  EXPECT_EQ(description.format_byte_2, 2u);
  ASSERT_NE(description.format, nullptr);
  // In the table the format is known by pointer and length; the copy in the description is
  // terminated and can be read as a string.
  EXPECT_STREQ(description.format, "-ZZ9.99");
  EXPECT_NE(description.format, layout.item("amount")->format_text) << "a copy of its own";
  // Frees the copied format and sets the pointer to null. The text in the table is a separate
  // block of bytes and stays as it is.
  releaseConversionDescription(&description);
  EXPECT_EQ(description.format, nullptr);
  EXPECT_EQ(conversionTextCode(layout.item("amount")), 0x40u);
  EXPECT_EQ(conversionTextCode(layout.item("n")), 0x81u);
  // The item has the same picture type as n but an explicit usage code of 3, and that code changes
  // the result from 0x81 to 0x82.
  EXPECT_EQ(conversionTextCode(layout.item("h")), 0x82u);
  EXPECT_EQ(fillConversionDescription(nullptr, &description), 1);
}

}  // namespace

      *----------------------------------------------------------------
      * The fixed part of one item descriptor, laid out as the runtime
      * reads it in a 64-bit program (ItemDescriptor in
      * include/cblxml_layouts.h): 136 bytes.  The descriptors of a
      * record lie back to back in one group, in data-description
      * order (the root first, each item followed by its subordinates);
      * after the fixed part of an item with a name comes its name,
      * padded with spaces to a multiple of 16 bytes.  Copy once per
      * item, replacing the words
      *   ITEM-DESCRIPTOR  the name of the descriptor (for SET ADDRESS)
      *   ITEM-LEVEL       its level number
      *   ITEM-OFFSET      the offset of its first occurrence in the
      *                    record area
      *   ITEM-SIZE        the bytes of one occurrence
      *   ITEM-OCCURS      its OCCURS count (0: does not repeat)
      *   ITEM-FLAGS       1 for an attribute, 0 for an element or the
      *                    text of its parent element
      *   ITEM-NAME-LENGTH the length of its name (0: none)
      *   ITEM-CATEGORY    1 numeric, 2 alphanumeric, 3 group
      *   ITEM-USAGE       1 display, 0 for a group
      *   ITEM-DIGITS      the digits of a numeric item, otherwise 0
      * The runtime fills the links (the pointers and the counter
      * fields) when the file is first opened.
      *----------------------------------------------------------------
           05  ITEM-DESCRIPTOR.
      *        0x00 to 0x50 (runtime) links and string addresses
               10  FILLER            PIC X(80) VALUE LOW-VALUES.
      *        0x50 top_item
               10  FILLER            BINARY-LONG UNSIGNED VALUE 0.
      *        0x54 offset, 0x58 size, 0x5c occurs
               10  FILLER            BINARY-LONG UNSIGNED
                                     VALUE ITEM-OFFSET.
               10  FILLER            BINARY-LONG UNSIGNED
                                     VALUE ITEM-SIZE.
               10  FILLER            BINARY-LONG UNSIGNED
                                     VALUE ITEM-OCCURS.
      *        0x60 counter_index, 0x64 counter_span (runtime)
               10  FILLER            BINARY-LONG UNSIGNED VALUE 0.
               10  FILLER            BINARY-LONG UNSIGNED VALUE 0.
      *        0x68 item_flags, 0x6c subscript (runtime)
               10  FILLER            BINARY-LONG UNSIGNED
                                     VALUE ITEM-FLAGS.
               10  FILLER            BINARY-LONG UNSIGNED VALUE 0.
      *        0x70 namespace_length, 0x74 name_length, 0x78
      *        format_length
               10  FILLER            BINARY-LONG UNSIGNED VALUE 0.
               10  FILLER            BINARY-LONG UNSIGNED
                                     VALUE ITEM-NAME-LENGTH.
               10  FILLER            BINARY-LONG UNSIGNED VALUE 0.
      *        0x7c level, format bytes (digits, scale), sign,
      *        category, usage
               10  FILLER            BINARY-CHAR UNSIGNED
                                     VALUE ITEM-LEVEL.
               10  FILLER            BINARY-CHAR UNSIGNED
                                     VALUE ITEM-DIGITS.
               10  FILLER            BINARY-CHAR UNSIGNED VALUE 0.
               10  FILLER            BINARY-CHAR UNSIGNED VALUE 0.
               10  FILLER            BINARY-CHAR UNSIGNED
                                     VALUE ITEM-CATEGORY.
               10  FILLER            BINARY-CHAR UNSIGNED
                                     VALUE ITEM-USAGE.
      *        0x82 not used, and the padding to 0x88
               10  FILLER            PIC X(6) VALUE LOW-VALUES.

      * The orders of one day (orders.xml) as one record: the document
      * element <orders> with up to ten <order> elements.  The comments
      * "*> XML ..." tell cblxml-describe how the items map to XML;
      * an item without one is an element of its lower-cased name.
       01 ORDERS-RECORD.                   *> XML orders
           05 ORDERS-DATE      PIC X(10).  *> XML ATTRIBUTE date
           05 ORDER-ENTRY OCCURS 10 TIMES. *> XML order
               10 ORDER-ID     PIC X(8).   *> XML ATTRIBUTE id
               10 ORDER-PRIORITY PIC X(8). *> XML ATTRIBUTE priority
               10 CUSTOMER     PIC X(30).
               10 ITEM.
                   15 SKU      PIC X(8).   *> XML ATTRIBUTE
                   15 QUANTITY PIC 9(4).   *> XML ATTRIBUTE
                   15 WHAT     PIC X(20).  *> XML TEXT
               10 NOTE         PIC X(40).

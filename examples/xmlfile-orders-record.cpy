      * One order at a time of examples/orders.xml: the record of the
      * sequential reads of read-orders.cob.
       01 ORDERS-RECORD.                   *> XML orders
           05 ORDERS-DATE      PIC X(10).  *> XML ATTRIBUTE date
           05 ORDER-FIELDS.                *> XML order
               10 ORDER-ID     PIC X(6).   *> XML ATTRIBUTE id
               10 ORDER-PRIORITY PIC X(6). *> XML ATTRIBUTE priority
               10 ORDER-CUSTOMER PIC X(20).      *> XML customer
               10 ORDER-ITEM.                    *> XML item
                   15 ORDER-SKU PIC X(4).        *> XML ATTRIBUTE sku
                   15 ORDER-QUANTITY PIC 9(3).
                                *> XML ATTRIBUTE quantity
                   15 ORDER-ITEM-NAME PIC X(10). *> XML TEXT
               10 ORDER-NOTE   PIC X(30).        *> XML note

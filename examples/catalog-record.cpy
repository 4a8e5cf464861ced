      * A product catalog in a namespace of its own: a repeating group
      * of products with attributes, a repeating element and numeric
      * items of several usages.  The catalog element is in the
      * namespace, its products (and all below them) in none, as in
      * catalog.xml, whose root has a prefix and its children none.
       01 CATALOG-RECORD.                  *> XML catalog
                                *> XML NAMESPACE "urn:example:catalog"
           05 CATALOG-NAME     PIC X(20).  *> XML ATTRIBUTE name
           05 PRODUCT OCCURS 5 TIMES.      *> XML NAMESPACE ""
               10 PRODUCT-CODE PIC X(6).   *> XML ATTRIBUTE code
               10 PRODUCT-TITLE PIC X(30). *> XML title
               10 UNIT-PRICE   PIC 9(5)V99 COMP-3. *> XML price
               10 IN-STOCK     PIC S9(7) COMP-5.   *> XML stock
               10 TAG          PIC X(12) OCCURS 3 TIMES.

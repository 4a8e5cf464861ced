      *----------------------------------------------------------------
      * xmlfile-catalog: reads and writes a product catalog through
      * CBL_XMLIO_INTERFACE, on copybooks cblxml-describe generates
      * from the program's own record, catalog-record.cpy:
      *
      *   cblxml-describe --prefix CAT -o catalog-xml catalog-record.cpy
      *
      *   xmlfile-catalog SOURCE [NEW-FILE]
      *
      * The whole catalog is one record: the document element
      * <catalog> in the namespace urn:example:catalog, with its name
      * as an attribute and up to five <product> elements (the
      * repeating group PRODUCT), each with a code attribute, packed
      * and native binary numbers and up to three <tag> elements.
      * The program loads SOURCE into the record and prints every
      * product.  With NEW-FILE it then takes one off every stock,
      * adds a product, writes the record (operation 8) and the
      * document (operation 3) to NEW-FILE, with as many products and
      * tags as the record holds, and reads that back.
      *
      * Exit status: 0 when every step succeeded, 1 when an operation
      * failed (its status is printed).
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. xmlfile-catalog.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
      * The names of the operations, open modes and statuses (its
      * control block, XMLFILE-BLOCK, is not used here).
       COPY "xmlfile-control-block.cpy".

       COPY "catalog-record.cpy".
       COPY "catalog-xml.cpy".

       01  SOURCE-NAME                 PIC X(256) VALUE SPACES.
       01  NEW-FILE-NAME               PIC X(256) VALUE SPACES.
       01  ARGUMENTS-GIVEN             PIC 9(4) VALUE 0.
       01  STATUS-SHOWN                PIC -(9)9.
       01  PRODUCT-NUMBER              PIC 9.
       01  TAG-NUMBER                  PIC 9.
       01  PRICE-SHOWN                 PIC ZZ,ZZ9.99.
       01  STOCK-SHOWN                 PIC -(7)9.
       01  TAGS-SHOWN                  PIC X(40).
       01  TAGS-POINTER                PIC 99.
       01  PRODUCTS-PRESENT            PIC 9.
       01  TAGS-PRESENT                PIC 9.

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT ARGUMENTS-GIVEN FROM ARGUMENT-NUMBER
           ACCEPT SOURCE-NAME FROM ARGUMENT-VALUE
           MOVE SOURCE-NAME TO CAT-FILE-NAME
           PERFORM READ-CATALOG
           IF ARGUMENTS-GIVEN > 1
               ACCEPT NEW-FILE-NAME FROM ARGUMENT-VALUE
               PERFORM CHANGE-CATALOG
               MOVE NEW-FILE-NAME TO CAT-FILE-NAME
               PERFORM WRITE-CATALOG
               PERFORM READ-CATALOG
           END-IF
           MOVE 0 TO RETURN-CODE
           STOP RUN.

      * The whole document into CATALOG-RECORD: status 1 says it
      * matched record description 1.
       READ-CATALOG.
           PERFORM CAT-SET-ADDRESSES
           MOVE XMLFILE-INPUT TO CAT-OPEN-MODE
           MOVE XMLFILE-OPEN TO CAT-OPERATION
           PERFORM CALL-CHECKED
           INITIALIZE CATALOG-RECORD
           MOVE XMLFILE-LOAD TO CAT-OPERATION
           PERFORM CALL-XMLFILE
           IF CAT-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           PERFORM SHOW-CATALOG
           MOVE XMLFILE-CLOSE TO CAT-OPERATION
           PERFORM CALL-CHECKED.

       SHOW-CATALOG.
           DISPLAY "catalog " FUNCTION TRIM(CATALOG-NAME)
           PERFORM VARYING PRODUCT-NUMBER FROM 1 BY 1
                   UNTIL PRODUCT-NUMBER > 5
               IF PRODUCT-CODE(PRODUCT-NUMBER) NOT = SPACES
                   PERFORM SHOW-PRODUCT
               END-IF
           END-PERFORM.

       SHOW-PRODUCT.
           MOVE UNIT-PRICE(PRODUCT-NUMBER) TO PRICE-SHOWN
           MOVE IN-STOCK(PRODUCT-NUMBER) TO STOCK-SHOWN
           MOVE SPACES TO TAGS-SHOWN
           MOVE 1 TO TAGS-POINTER
           PERFORM VARYING TAG-NUMBER FROM 1 BY 1 UNTIL TAG-NUMBER > 3
               IF TAG(PRODUCT-NUMBER, TAG-NUMBER) NOT = SPACES
                   IF TAGS-POINTER > 1
                       STRING ", " DELIMITED BY SIZE INTO TAGS-SHOWN
                           WITH POINTER TAGS-POINTER
                   END-IF
                   STRING TAG(PRODUCT-NUMBER, TAG-NUMBER)
                       DELIMITED BY SPACE INTO TAGS-SHOWN
                       WITH POINTER TAGS-POINTER
               END-IF
           END-PERFORM
           DISPLAY "  " PRODUCT-CODE(PRODUCT-NUMBER) " "
                   FUNCTION TRIM(PRODUCT-TITLE(PRODUCT-NUMBER))
           DISPLAY "         price " PRICE-SHOWN "  stock " STOCK-SHOWN
                   "  tags " FUNCTION TRIM(TAGS-SHOWN).

      * One off every stock and a product added in the first free
      * occurrence.
       CHANGE-CATALOG.
           PERFORM VARYING PRODUCT-NUMBER FROM 1 BY 1
                   UNTIL PRODUCT-NUMBER > 5
               IF PRODUCT-CODE(PRODUCT-NUMBER) NOT = SPACES
                   SUBTRACT 1 FROM IN-STOCK(PRODUCT-NUMBER)
               END-IF
           END-PERFORM
           PERFORM VARYING PRODUCT-NUMBER FROM 1 BY 1
                   UNTIL PRODUCT-NUMBER > 5
                      OR PRODUCT-CODE(PRODUCT-NUMBER) = SPACES
               CONTINUE
           END-PERFORM
           IF PRODUCT-NUMBER <= 5
               MOVE "GT-010" TO PRODUCT-CODE(PRODUCT-NUMBER)
               MOVE "Hand trowel <stainless>"
                   TO PRODUCT-TITLE(PRODUCT-NUMBER)
               MOVE 8.75 TO UNIT-PRICE(PRODUCT-NUMBER)
               MOVE 60 TO IN-STOCK(PRODUCT-NUMBER)
               MOVE "digging" TO TAG(PRODUCT-NUMBER, 1)
               DISPLAY "added " PRODUCT-CODE(PRODUCT-NUMBER)
           END-IF.

      * The record as a new document: the record written (operation
      * 8 on its root item), then the document (operation 3, whose
      * status is the number of bytes written).
       WRITE-CATALOG.
           PERFORM CAT-SET-ADDRESSES
           MOVE XMLFILE-OUTPUT TO CAT-OPEN-MODE
           MOVE XMLFILE-OPEN TO CAT-OPERATION
           PERFORM CALL-CHECKED
           PERFORM COUNT-OCCURRENCES
           SET CAT-ITEM TO ADDRESS OF CAT-D-CATALOG-RECORD
           MOVE XMLFILE-WRITE-RECORD TO CAT-OPERATION
           PERFORM CALL-CHECKED
           MOVE XMLFILE-WRITE-DOCUMENT TO CAT-OPERATION
           PERFORM CALL-XMLFILE
           IF CAT-STATUS < 0
               PERFORM SHOW-FAILURE
           END-IF
           MOVE CAT-STATUS TO STATUS-SHOWN
           DISPLAY "written: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           MOVE XMLFILE-CLOSE TO CAT-OPERATION
           PERFORM CALL-CHECKED.

      * The open set every occurrence counter to "all the OCCURS
      * allows"; the write writes as many products and tags as the
      * counters say.  cblxml-describe names them: CAT-COUNT-PRODUCT,
      * and CAT-COUNT-TAG(k) for the tags of product k.
       COUNT-OCCURRENCES.
           MOVE 0 TO PRODUCTS-PRESENT
           PERFORM VARYING PRODUCT-NUMBER FROM 1 BY 1
                   UNTIL PRODUCT-NUMBER > 5
               IF PRODUCT-CODE(PRODUCT-NUMBER) NOT = SPACES
                   ADD 1 TO PRODUCTS-PRESENT
                   MOVE 0 TO TAGS-PRESENT
                   PERFORM VARYING TAG-NUMBER FROM 1 BY 1
                           UNTIL TAG-NUMBER > 3
                       IF TAG(PRODUCT-NUMBER, TAG-NUMBER) NOT = SPACES
                           ADD 1 TO TAGS-PRESENT
                       END-IF
                   END-PERFORM
                   MOVE TAGS-PRESENT TO CAT-COUNT-TAG(PRODUCT-NUMBER)
               END-IF
           END-PERFORM
           MOVE PRODUCTS-PRESENT TO CAT-COUNT-PRODUCT.

       CALL-CHECKED.
           PERFORM CALL-XMLFILE
           IF CAT-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF.

       CALL-XMLFILE.
           CALL "CBL_XMLIO_INTERFACE" USING CAT-FILE OMITTED.

       SHOW-FAILURE.
           MOVE CAT-STATUS TO STATUS-SHOWN
           DISPLAY "operation " CAT-OPERATION " failed, status "
                   FUNCTION TRIM(STATUS-SHOWN)
           MOVE XMLFILE-CLOSE TO CAT-OPERATION
           PERFORM CALL-XMLFILE
           MOVE 1 TO RETURN-CODE
           STOP RUN.

       COPY "catalog-xml-addresses.cpy".

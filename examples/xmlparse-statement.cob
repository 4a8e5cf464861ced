      *----------------------------------------------------------------
      * xmlparse-statement: a program written for IBM's XML PARSE
      * statement, compiled unchanged with cblxml-cobc:
      *
      *   build/default/tools/cblxml-cobc/cblxml-cobc -x \
      *       examples/xmlparse-statement.cob
      *
      * It parses a purchase order held in WORKING-STORAGE.  The
      * processing procedure shows each event and picks the values it
      * needs out of XML-TEXT: the customer, and the quantity and unit
      * price of every item, which it adds up.  Then the same procedure
      * runs on a damaged copy of the order, where the parse ends with
      * an EXCEPTION event and the ON EXCEPTION phrase.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. xmlparse-statement.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  PURCHASE-ORDER.
           05  PIC X(38)
               VALUE '<?xml version="1.0" encoding="UTF-8"?>'.
           05  PIC X(21) VALUE '<order number="1042">'.
           05  PIC X(40)
               VALUE '<customer>Ada &amp; Daughters</customer>'.
           05  PIC X(45)
               VALUE '<item quantity="3" price="2.50">Widget</item>'.
           05  PIC X(46)
               VALUE '<item quantity="1" price="12.00">Gadget</item>'.
           05  PIC X(8) VALUE '</order>'.
       01  DAMAGED-ORDER            PIC X(80) VALUE
           '<order number="1043"><customer>Grace</client></order>'.
       01  CURRENT-ELEMENT          PIC X(30).
       01  CURRENT-ATTRIBUTE        PIC X(30).
       01  CUSTOMER-NAME            PIC X(40) VALUE SPACES.
       01  NAME-POSITION            PIC 99 VALUE 1.
       01  ITEM-QUANTITY            PIC 9(5).
       01  ITEM-PRICE               PIC 9(5)V99.
       01  ORDER-TOTAL              PIC 9(7)V99 VALUE 0.
       01  ITEM-COUNT               PIC 9(3) VALUE 0.
       01  TOTAL-SHOWN              PIC Z(6)9.99.
       01  CODE-SHOWN               PIC -(5)9.
       PROCEDURE DIVISION.
       MAIN-LINE.
           DISPLAY "Parsing order 1042:"
           XML PARSE PURCHASE-ORDER
               PROCESSING PROCEDURE PROCESS-ORDER-EVENT
               ON EXCEPTION
                   DISPLAY "The order is not well-formed."
               NOT ON EXCEPTION
                   MOVE ORDER-TOTAL TO TOTAL-SHOWN
                   DISPLAY "Customer: " FUNCTION TRIM (CUSTOMER-NAME)
                   DISPLAY "Items: " ITEM-COUNT ", total: " TOTAL-SHOWN
           END-XML

           DISPLAY " "
           DISPLAY "Parsing the damaged order 1043:"
           XML PARSE DAMAGED-ORDER
               PROCESSING PROCEDURE PROCESS-ORDER-EVENT
               ON EXCEPTION
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY "The order is not well-formed: XML-CODE"
                           CODE-SHOWN
               NOT ON EXCEPTION
                   DISPLAY "Order 1043 parsed."
           END-XML
           STOP RUN.

       PROCESS-ORDER-EVENT.
           EVALUATE XML-EVENT
               WHEN "START-OF-ELEMENT"
                   DISPLAY "  element <" XML-TEXT ">"
                   MOVE XML-TEXT TO CURRENT-ELEMENT
               WHEN "ATTRIBUTE-NAME"
                   MOVE XML-TEXT TO CURRENT-ATTRIBUTE
               WHEN "ATTRIBUTE-CHARACTERS"
                   DISPLAY "    " FUNCTION TRIM (CURRENT-ATTRIBUTE)
                           "=" XML-TEXT
                   IF CURRENT-ELEMENT = "item"
                       EVALUATE CURRENT-ATTRIBUTE
                           WHEN "quantity"
                               COMPUTE ITEM-QUANTITY =
                                   FUNCTION NUMVAL (XML-TEXT)
                           WHEN "price"
                               COMPUTE ITEM-PRICE =
                                   FUNCTION NUMVAL (XML-TEXT)
                       END-EVALUATE
                   END-IF
               WHEN "CONTENT-CHARACTERS"
               WHEN "CONTENT-CHARACTER"
                   DISPLAY "    text {" XML-TEXT "}"
                   IF CURRENT-ELEMENT = "customer"
                       STRING XML-TEXT DELIMITED BY SIZE
                              INTO CUSTOMER-NAME
                              WITH POINTER NAME-POSITION
                   END-IF
               WHEN "END-OF-ELEMENT"
                   IF XML-TEXT = "item"
                       ADD 1 TO ITEM-COUNT
                       COMPUTE ORDER-TOTAL = ORDER-TOTAL
                               + ITEM-QUANTITY * ITEM-PRICE
                   END-IF
                   MOVE SPACES TO CURRENT-ELEMENT
               WHEN "EXCEPTION"
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY "  exception" CODE-SHOWN " after {"
                           XML-TEXT "}"
               WHEN OTHER
                   CONTINUE
           END-EVALUATE.

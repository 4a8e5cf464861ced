      *----------------------------------------------------------------
      * write-statement: a new statement file of a header and three
      * entries.  The root item is written first (operation 8 with
      * STMT-ITEM on the record's descriptor): it starts the document
      * with the header's elements.  Each entry then is written with
      * STMT-ITEM on the entry's descriptor and goes after the one
      * before.  The whole document is written last (operation 3),
      * whose status is the number of bytes written.  With "no-dtd"
      * after the file name, the flags XMLFILE-SCHEMA-MODE and
      * XMLFILE-NO-SCHEMA-ATTRIBUTES (8 + 1024), added before the open,
      * leave out the internal DTD that otherwise opens the document.
      *
      *   write-statement NEW-FILE [no-dtd]
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. write-statement.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlfile-control-block.cpy".
       COPY "statement-record.cpy".
       COPY "statement-xml.cpy".
       01  ENTRY-NUMBER            PIC 9.
       01  OPTION-GIVEN            PIC X(10) VALUE SPACES.
       01  STATUS-SHOWN            PIC -(9)9.
       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT STMT-FILE-NAME FROM ARGUMENT-VALUE
           ACCEPT OPTION-GIVEN FROM ARGUMENT-VALUE
           PERFORM STMT-SET-ADDRESSES
           IF OPTION-GIVEN = "no-dtd"
               ADD XMLFILE-SCHEMA-MODE XMLFILE-NO-SCHEMA-ATTRIBUTES
                   TO STMT-FLAGS
           END-IF
           MOVE XMLFILE-OUTPUT TO STMT-OPEN-MODE
           MOVE XMLFILE-OPEN TO STMT-OPERATION
           PERFORM CALL-CHECKED
      *    The header: the root item, without an entry yet (its
      *    counter at 0: no occurrence of it is written).
           MOVE "STMT-2027-01-31" TO STATEMENT-ID
           MOVE "DE89370400440532013000" TO ACCOUNT
           MOVE 0 TO STMT-COUNT-BOOKED-ENTRY
           SET STMT-ITEM TO ADDRESS OF STMT-D-STATEMENT
           MOVE XMLFILE-WRITE-RECORD TO STMT-OPERATION
           PERFORM CALL-CHECKED
      *    The entries, one record write each.
           MOVE 1 TO STMT-COUNT-BOOKED-ENTRY
           SET STMT-ITEM TO ADDRESS OF STMT-D-BOOKED-ENTRY
           PERFORM VARYING ENTRY-NUMBER FROM 1 BY 1
                   UNTIL ENTRY-NUMBER > 3
               MOVE "EUR" TO AMOUNT-CURRENCY
               COMPUTE AMOUNT-VALUE = 100.25 * ENTRY-NUMBER
               MOVE "CRDT" TO DIRECTION
               STRING "2027-01-0" ENTRY-NUMBER DELIMITED BY SIZE
                      INTO BOOKED
               STRING "Payment " ENTRY-NUMBER DELIMITED BY SIZE
                      INTO ENTRY-INFO
               MOVE XMLFILE-WRITE-RECORD TO STMT-OPERATION
               PERFORM CALL-CHECKED
           END-PERFORM
           MOVE XMLFILE-WRITE-DOCUMENT TO STMT-OPERATION
           PERFORM CALL-XMLFILE
           IF STMT-STATUS < 0
               PERFORM SHOW-FAILURE
           END-IF
           MOVE STMT-STATUS TO STATUS-SHOWN
           DISPLAY "written: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           MOVE XMLFILE-CLOSE TO STMT-OPERATION
           PERFORM CALL-CHECKED
           STOP RUN.

       COPY "statement-calls.cpy".

       COPY "statement-xml-addresses.cpy".

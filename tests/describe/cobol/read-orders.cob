      * Reads every order of an orders file through CBL_XMLIO_INTERFACE
      * with the copybooks cblxml-describe generated (prefix ORDF) from
      * orders-read.cpy: open, load (status 1), position on the first
      * order, then sequential reads until status -7.  Prints what
      * examples/xmlfile-orders.cob prints with its hand-laid table.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. read-orders.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "orders-read.cpy".
       COPY "orders-read-xml.cpy".
       01  STATUS-SHOWN                PIC -(9)9.
       01  ORDERS-READ                 PIC 9(4) VALUE 0.

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT ORDF-FILE-NAME FROM ARGUMENT-VALUE
           PERFORM ORDF-SET-ADDRESSES
           MOVE 1 TO ORDF-OPEN-MODE
           MOVE 1 TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF

           INITIALIZE ORDERS-RECORD
           MOVE 4 TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "orders of " FUNCTION TRIM(ORDERS-DATE)

           SET ORDF-ITEM TO ADDRESS OF ORDF-D-ORDER-FIELDS
           MOVE 1 TO ORDF-OCCURRENCE
           MOVE 5 TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           PERFORM UNTIL ORDF-STATUS NOT = 0
               INITIALIZE ORDER-FIELDS
               MOVE 6 TO ORDF-OPERATION
               PERFORM CALL-XMLFILE
               IF ORDF-STATUS = 0
                   ADD 1 TO ORDERS-READ
                   PERFORM SHOW-ORDER
               END-IF
           END-PERFORM
           IF ORDF-STATUS NOT = -7
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY ORDERS-READ " orders"

           MOVE 2 TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           MOVE 0 TO RETURN-CODE
           STOP RUN.

       CALL-XMLFILE.
           CALL "CBL_XMLIO_INTERFACE" USING ORDF-FILE OMITTED.

       SHOW-ORDER.
           DISPLAY "order " FUNCTION TRIM(ORDER-ID)
           DISPLAY "  priority: " FUNCTION TRIM(ORDER-PRIORITY)
           DISPLAY "  customer: " FUNCTION TRIM(ORDER-CUSTOMER)
           DISPLAY "  item:     " FUNCTION TRIM(ORDER-SKU) " x "
                   ORDER-QUANTITY " " FUNCTION TRIM(ORDER-ITEM-NAME)
           DISPLAY "  note:     " FUNCTION TRIM(ORDER-NOTE).

       SHOW-FAILURE.
           MOVE ORDF-STATUS TO STATUS-SHOWN
           DISPLAY "operation " ORDF-OPERATION " failed, status "
                   FUNCTION TRIM(STATUS-SHOWN)
           MOVE 2 TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           MOVE 1 TO RETURN-CODE
           STOP RUN.

       COPY "orders-read-xml-addresses.cpy".

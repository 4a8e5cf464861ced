      * Loads a whole orders file into one record through
      * CBL_XMLIO_INTERFACE, with the copybooks cblxml-describe
      * generated (prefix ORD) from examples/orders-record.cpy: the
      * load fills every <order> into its occurrence of ORDER-ENTRY.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. load-orders.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "orders-record.cpy".
       COPY "orders-xml.cpy".
       01  STATUS-SHOWN                PIC -(9)9.
       01  ENTRY-NUMBER                PIC 99.

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT ORD-FILE-NAME FROM ARGUMENT-VALUE
           PERFORM ORD-SET-ADDRESSES
           MOVE 1 TO ORD-OPEN-MODE
           MOVE 1 TO ORD-OPERATION
           CALL "CBL_XMLIO_INTERFACE" USING ORD-FILE OMITTED
           IF ORD-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF
           INITIALIZE ORDERS-RECORD
           MOVE 4 TO ORD-OPERATION
           CALL "CBL_XMLIO_INTERFACE" USING ORD-FILE OMITTED
           IF ORD-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "orders of " FUNCTION TRIM(ORDERS-DATE)
           PERFORM VARYING ENTRY-NUMBER FROM 1 BY 1
                   UNTIL ENTRY-NUMBER > 10
               IF ORDER-ID(ENTRY-NUMBER) NOT = SPACES
                   DISPLAY "order " ENTRY-NUMBER ": "
                       FUNCTION TRIM(ORDER-ID(ENTRY-NUMBER)) " "
                       FUNCTION TRIM(ORDER-PRIORITY(ENTRY-NUMBER)) "|"
                       FUNCTION TRIM(CUSTOMER(ENTRY-NUMBER)) "|"
                       FUNCTION TRIM(SKU(ENTRY-NUMBER)) " x "
                       QUANTITY(ENTRY-NUMBER) " "
                       FUNCTION TRIM(WHAT(ENTRY-NUMBER)) "|"
                       FUNCTION TRIM(NOTE(ENTRY-NUMBER))
               END-IF
           END-PERFORM
           MOVE 2 TO ORD-OPERATION
           CALL "CBL_XMLIO_INTERFACE" USING ORD-FILE OMITTED
           MOVE 0 TO RETURN-CODE
           STOP RUN.

       SHOW-FAILURE.
           MOVE ORD-STATUS TO STATUS-SHOWN
           DISPLAY "operation " ORD-OPERATION " failed, status "
                   FUNCTION TRIM(STATUS-SHOWN)
           MOVE 1 TO RETURN-CODE
           STOP RUN.

       COPY "orders-xml-addresses.cpy".

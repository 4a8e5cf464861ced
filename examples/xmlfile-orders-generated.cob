      *----------------------------------------------------------------
      * xmlfile-orders-generated: the orders program of
      * xmlfile-orders.cob on copybooks that cblxml-describe generates
      * from the program's own record, xmlfile-orders-record.cpy:
      *
      *   cblxml-describe --prefix ORDF -o xmlfile-orders-xml
      *       xmlfile-orders-record.cpy
      *
      * writes xmlfile-orders-xml.cpy (the control block ORDF-FILE,
      * the file name, the record description table, the counters and
      * the item descriptors) and xmlfile-orders-xml-addresses.cpy
      * (the paragraph ORDF-SET-ADDRESSES).  It does and prints what
      * xmlfile-orders.cob does and prints with its hand-laid table.
      *
      *   xmlfile-orders-generated SOURCE [NEW-FILE [POST-ADDRESS]]
      *
      * It opens SOURCE (a path, or an http:// or https:// address),
      * loads it, positions on the first order and reads every order,
      * printing the fields of each record.  With NEW-FILE it then
      *   - writes a new orders file from the records it read, one
      *     record written after the other (operation 8) and the whole
      *     document written (operation 3);
      *   - opens that file for input-output, deletes its first order,
      *     rewrites the next one with a note, inserts a processing
      *     instruction after it and writes the document over the file;
      *   - reads the edited file again.
      * With POST-ADDRESS it writes the edited orders to that address
      * (an HTTP POST) and reads the reply as the next document.
      *
      * The record of the file and its description:
      *   <orders date="...">                      ORDERS-RECORD
      *     <order id="..." priority="...">          ORDER-FIELDS
      *       <customer>...</customer>
      *       <item sku="..." quantity="...">name</item>
      *       <note>...</note>
      *     </order> ...
      *   </orders>
      * The comments "*> XML ..." in xmlfile-orders-record.cpy say how
      * its items map to these elements and attributes.
      *
      * Exit status: 0 when every step succeeded, 1 when an operation
      * failed (its status is printed).
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. xmlfile-orders-generated.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
      * The names of the operations, open modes, flags and statuses
      * (its control block, XMLFILE-BLOCK, is not used here).
       COPY "xmlfile-control-block.cpy".

      * The record (89 bytes) and what cblxml-describe generated for it.
       COPY "xmlfile-orders-record.cpy".
       COPY "xmlfile-orders-xml.cpy".

       01  FILE-NAME                   PIC X(256) VALUE SPACES.
       01  NEW-FILE-NAME               PIC X(256) VALUE SPACES.
       01  POST-ADDRESS                PIC X(256) VALUE SPACES.
       01  ARGUMENTS-GIVEN             PIC 9(4) VALUE 0.
       01  STATUS-SHOWN                PIC -(9)9.
       01  ORDERS-READ                 PIC 9(4) VALUE 0.

      * The orders read last, kept to be written again.
       01  SAVED-ORDERS.
           05  SAVED-COUNT             PIC 9(4) VALUE 0.
           05  SAVED-ORDER             PIC X(79) OCCURS 20 TIMES.
       01  SAVED-INDEX                 PIC 9(4) VALUE 0.

      * The processing instruction inserted: target, a space, data.
       01  AUDIT-INSTRUCTION           PIC X(25)
                                       VALUE "audit edited-by-xmlfile".

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT ARGUMENTS-GIVEN FROM ARGUMENT-NUMBER
           ACCEPT FILE-NAME FROM ARGUMENT-VALUE
           IF ARGUMENTS-GIVEN > 1
               ACCEPT NEW-FILE-NAME FROM ARGUMENT-VALUE
           END-IF
           IF ARGUMENTS-GIVEN > 2
               ACCEPT POST-ADDRESS FROM ARGUMENT-VALUE
           END-IF
           PERFORM READ-ORDERS
           IF ARGUMENTS-GIVEN > 1
               PERFORM WRITE-NEW-FILE
               PERFORM EDIT-NEW-FILE
               MOVE NEW-FILE-NAME TO FILE-NAME
               PERFORM READ-ORDERS
           END-IF
           IF ARGUMENTS-GIVEN > 2
               PERFORM POST-ORDERS
           END-IF
           MOVE 0 TO RETURN-CODE
           STOP RUN.

      * Reads every order of FILE-NAME, printing and keeping each.
       READ-ORDERS.
      *    The paragraph sets the file name's length without its
      *    trailing spaces.
           MOVE FILE-NAME TO ORDF-FILE-NAME
           PERFORM ORDF-SET-ADDRESSES
           MOVE XMLFILE-INPUT TO ORDF-OPEN-MODE
           PERFORM OPEN-FILE

           INITIALIZE ORDERS-RECORD
           MOVE XMLFILE-LOAD TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "orders of " FUNCTION TRIM(ORDERS-DATE)
           PERFORM READ-EVERY-ORDER
           PERFORM CLOSE-FILE.

      * Positions on the first order, then reads one after the other.
       READ-EVERY-ORDER.
           MOVE 0 TO ORDERS-READ SAVED-COUNT
           SET ORDF-ITEM TO ADDRESS OF ORDF-D-ORDER-FIELDS
           MOVE 1 TO ORDF-OCCURRENCE
           MOVE XMLFILE-POSITION TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           PERFORM UNTIL ORDF-STATUS NOT = 0
               INITIALIZE ORDER-FIELDS
               MOVE XMLFILE-READ TO ORDF-OPERATION
               PERFORM CALL-XMLFILE
               IF ORDF-STATUS = 0
                   ADD 1 TO ORDERS-READ
                   PERFORM SHOW-ORDER
                   IF SAVED-COUNT < 20
                       ADD 1 TO SAVED-COUNT
                       MOVE ORDER-FIELDS TO SAVED-ORDER(SAVED-COUNT)
                   END-IF
               END-IF
           END-PERFORM
           IF ORDF-STATUS NOT = XMLFILE-NOTHING-FOLLOWS
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY ORDERS-READ " orders".

      * A new orders file from the orders read: the first record
      * written starts the document, each further one goes after it.
       WRITE-NEW-FILE.
           MOVE NEW-FILE-NAME TO ORDF-FILE-NAME
           PERFORM ORDF-SET-ADDRESSES
           MOVE XMLFILE-OUTPUT TO ORDF-OPEN-MODE
           PERFORM OPEN-FILE
           PERFORM WRITE-SAVED-ORDERS
           PERFORM WRITE-DOCUMENT
           DISPLAY "new file: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           PERFORM CLOSE-FILE.

       WRITE-SAVED-ORDERS.
           SET ORDF-ITEM TO ADDRESS OF ORDF-D-ORDER-FIELDS
           PERFORM VARYING SAVED-INDEX FROM 1 BY 1
                   UNTIL SAVED-INDEX > SAVED-COUNT
               MOVE SAVED-ORDER(SAVED-INDEX) TO ORDER-FIELDS
               MOVE XMLFILE-WRITE-RECORD TO ORDF-OPERATION
               PERFORM CALL-XMLFILE
               IF ORDF-STATUS NOT = 0
                   PERFORM SHOW-FAILURE
               END-IF
           END-PERFORM.

      * The new file edited in place: the first order deleted, the
      * next one rewritten with a note and followed by an instruction.
       EDIT-NEW-FILE.
           MOVE NEW-FILE-NAME TO ORDF-FILE-NAME
           PERFORM ORDF-SET-ADDRESSES
           MOVE XMLFILE-INPUT-OUTPUT TO ORDF-OPEN-MODE
           PERFORM OPEN-FILE
           MOVE XMLFILE-LOAD TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           SET ORDF-ITEM TO ADDRESS OF ORDF-D-ORDER-FIELDS
           MOVE 1 TO ORDF-OCCURRENCE
           MOVE XMLFILE-POSITION TO ORDF-OPERATION
           PERFORM CALL-CHECKED
           MOVE XMLFILE-READ TO ORDF-OPERATION
           PERFORM CALL-CHECKED
           DISPLAY "deleting order " FUNCTION TRIM(ORDER-ID)
           MOVE XMLFILE-DELETE TO ORDF-OPERATION
           PERFORM CALL-CHECKED
      *    The next read takes the order that followed.
           MOVE XMLFILE-READ TO ORDF-OPERATION
           PERFORM CALL-CHECKED
           DISPLAY "rewriting order " FUNCTION TRIM(ORDER-ID)
           MOVE "rewritten by xmlfile-orders" TO ORDER-NOTE
           MOVE XMLFILE-REWRITE TO ORDF-OPERATION
           PERFORM CALL-CHECKED
           MOVE LENGTH OF AUDIT-INSTRUCTION TO ORDF-INSERT-TEXT-LENGTH
           MOVE XMLFILE-INSERT-INSTRUCTION TO ORDF-OPERATION
           CALL "CBL_XMLIO_INTERFACE" USING ORDF-FILE
                                            AUDIT-INSTRUCTION
           IF ORDF-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF
           PERFORM WRITE-DOCUMENT
           DISPLAY "edited file: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           PERFORM CLOSE-FILE.

      * The orders kept (those of the edited file) POSTed to the
      * address; the reply is the next document, read like any other.
       POST-ORDERS.
           MOVE POST-ADDRESS TO ORDF-FILE-NAME
           PERFORM ORDF-SET-ADDRESSES
           MOVE XMLFILE-OUTPUT TO ORDF-OPEN-MODE
           PERFORM OPEN-FILE
           PERFORM WRITE-SAVED-ORDERS
           PERFORM WRITE-DOCUMENT
           DISPLAY "posted: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           INITIALIZE ORDERS-RECORD
           MOVE XMLFILE-LOAD TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "reply: orders of " FUNCTION TRIM(ORDERS-DATE)
           PERFORM READ-EVERY-ORDER
           PERFORM CLOSE-FILE.

      * Each file starts with the runtime's flags clear, as a new
      * control block would.
       OPEN-FILE.
           MOVE 0 TO ORDF-FLAGS
           MOVE XMLFILE-OPEN TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF.

      * The whole document; its length in bytes goes to STATUS-SHOWN.
       WRITE-DOCUMENT.
           MOVE XMLFILE-WRITE-DOCUMENT TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS < 0
               PERFORM SHOW-FAILURE
           END-IF
           MOVE ORDF-STATUS TO STATUS-SHOWN.

       CLOSE-FILE.
           MOVE XMLFILE-CLOSE TO ORDF-OPERATION
           PERFORM CALL-CHECKED.

       CALL-CHECKED.
           PERFORM CALL-XMLFILE
           IF ORDF-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF.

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
           MOVE XMLFILE-CLOSE TO ORDF-OPERATION
           PERFORM CALL-XMLFILE
           MOVE 1 TO RETURN-CODE
           STOP RUN.

       COPY "xmlfile-orders-xml-addresses.cpy".

      *----------------------------------------------------------------
      * xmlfile-orders: reads, writes and edits orders files through
      * the XML file interface, CBL_XMLIO_INTERFACE, as a compiled
      * program that declares the file as an XML document does.
      *
      *   xmlfile-orders SOURCE [NEW-FILE [POST-ADDRESS]]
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
      * The item descriptors below describe ORDERS-RECORD item for item
      * (offsets and sizes within it), as the compiler would.
      *
      * Exit status: 0 when every step succeeded, 1 when an operation
      * failed (its status is printed).
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. xmlfile-orders.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlfile-control-block.cpy".

       COPY "xmlfile-record-table.cpy".

      * The record: 89 bytes.
       01  ORDERS-RECORD.
           05  ORDERS-DATE             PIC X(10).
           05  ORDER-FIELDS.
               10  ORDER-ID            PIC X(6).
               10  ORDER-PRIORITY      PIC X(6).
               10  ORDER-CUSTOMER      PIC X(20).
               10  ORDER-ITEM.
                   15  ORDER-SKU       PIC X(4).
                   15  ORDER-QUANTITY  PIC 9(3).
                   15  ORDER-ITEM-NAME PIC X(10).
               10  ORDER-NOTE          PIC X(30).

      * One occurrence counter per item: nothing repeats.
       01  ORDERS-COUNTERS.
           05  FILLER OCCURS 11 TIMES  BINARY-LONG UNSIGNED VALUE 0.

      * The item descriptors of ORDERS-RECORD, back to back.
       01  ORDERS-ITEMS.
      *    "orders": level 1, offset 0, 89 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-ORDERS==
                ==ITEM-LEVEL== BY ==1== ==ITEM-OFFSET== BY ==0==
                ==ITEM-SIZE== BY ==89== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==0==
                ==ITEM-NAME-LENGTH== BY ==6==
                ==ITEM-CATEGORY== BY ==3== ==ITEM-USAGE== BY ==0==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "orders".
      *    "date": level 2, offset 0, 10 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-DATE==
                ==ITEM-LEVEL== BY ==2== ==ITEM-OFFSET== BY ==0==
                ==ITEM-SIZE== BY ==10== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==1==
                ==ITEM-NAME-LENGTH== BY ==4==
                ==ITEM-CATEGORY== BY ==2== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "date".
      *    "order": level 2, offset 10, 79 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-ORDER==
                ==ITEM-LEVEL== BY ==2== ==ITEM-OFFSET== BY ==10==
                ==ITEM-SIZE== BY ==79== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==0==
                ==ITEM-NAME-LENGTH== BY ==5==
                ==ITEM-CATEGORY== BY ==3== ==ITEM-USAGE== BY ==0==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "order".
      *    "id": level 3, offset 10, 6 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-ID==
                ==ITEM-LEVEL== BY ==3== ==ITEM-OFFSET== BY ==10==
                ==ITEM-SIZE== BY ==6== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==1==
                ==ITEM-NAME-LENGTH== BY ==2==
                ==ITEM-CATEGORY== BY ==2== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "id".
      *    "priority": level 3, offset 16, 6 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-PRIORITY==
                ==ITEM-LEVEL== BY ==3== ==ITEM-OFFSET== BY ==16==
                ==ITEM-SIZE== BY ==6== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==1==
                ==ITEM-NAME-LENGTH== BY ==8==
                ==ITEM-CATEGORY== BY ==2== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "priority".
      *    "customer": level 3, offset 22, 20 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-CUSTOMER==
                ==ITEM-LEVEL== BY ==3== ==ITEM-OFFSET== BY ==22==
                ==ITEM-SIZE== BY ==20== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==0==
                ==ITEM-NAME-LENGTH== BY ==8==
                ==ITEM-CATEGORY== BY ==2== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "customer".
      *    "item": level 3, offset 42, 17 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-ITEM==
                ==ITEM-LEVEL== BY ==3== ==ITEM-OFFSET== BY ==42==
                ==ITEM-SIZE== BY ==17== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==0==
                ==ITEM-NAME-LENGTH== BY ==4==
                ==ITEM-CATEGORY== BY ==3== ==ITEM-USAGE== BY ==0==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "item".
      *    "sku": level 4, offset 42, 4 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-SKU==
                ==ITEM-LEVEL== BY ==4== ==ITEM-OFFSET== BY ==42==
                ==ITEM-SIZE== BY ==4== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==1==
                ==ITEM-NAME-LENGTH== BY ==3==
                ==ITEM-CATEGORY== BY ==2== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "sku".
      *    "quantity": level 4, offset 46, 3 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-QUANTITY==
                ==ITEM-LEVEL== BY ==4== ==ITEM-OFFSET== BY ==46==
                ==ITEM-SIZE== BY ==3== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==1==
                ==ITEM-NAME-LENGTH== BY ==8==
                ==ITEM-CATEGORY== BY ==1== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==3==.
           05  FILLER PIC X(16) VALUE "quantity".
      *    the text of item: level 4, offset 49, 10 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-ITEM-TEXT==
                ==ITEM-LEVEL== BY ==4== ==ITEM-OFFSET== BY ==49==
                ==ITEM-SIZE== BY ==10== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==0==
                ==ITEM-NAME-LENGTH== BY ==0==
                ==ITEM-CATEGORY== BY ==2== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==0==.
      *    "note": level 3, offset 59, 30 bytes
           COPY "xmlfile-item.cpy" REPLACING
                ==ITEM-DESCRIPTOR== BY ==ITEM-NOTE==
                ==ITEM-LEVEL== BY ==3== ==ITEM-OFFSET== BY ==59==
                ==ITEM-SIZE== BY ==30== ==ITEM-OCCURS== BY ==0==
                ==ITEM-FLAGS== BY ==0==
                ==ITEM-NAME-LENGTH== BY ==4==
                ==ITEM-CATEGORY== BY ==2== ==ITEM-USAGE== BY ==1==
                ==ITEM-DIGITS== BY ==0==.
           05  FILLER PIC X(16) VALUE "note".

       01  FILE-NAME                   PIC X(256) VALUE SPACES.
       01  NEW-FILE-NAME               PIC X(256) VALUE SPACES.
       01  POST-ADDRESS                PIC X(256) VALUE SPACES.
       01  ARGUMENTS-GIVEN             PIC 9(4) VALUE 0.
      * The name written after "<!DOCTYPE " in front of the document.
       01  DOCUMENT-TYPE               PIC X(6) VALUE "orders".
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
           SET XMLFILE-RECORD-ROOT(1) TO ADDRESS OF ITEM-ORDERS
           SET XMLFILE-RECORD-COUNTERS(1) TO ADDRESS OF ORDERS-COUNTERS
           SET XMLFILE-RECORD-AREA(1) TO ADDRESS OF ORDERS-RECORD
           MOVE 11 TO XMLFILE-RECORD-ITEMS(1)
           SET XMLFILE-RECORDS TO ADDRESS OF XMLFILE-TABLE
           MOVE 1 TO XMLFILE-RECORD-COUNT
           MOVE 1 TO XMLFILE-RECORD-NUMBER
           SET XMLFILE-TYPE-NAME TO ADDRESS OF DOCUMENT-TYPE
           MOVE LENGTH OF DOCUMENT-TYPE TO XMLFILE-TYPE-NAME-LENGTH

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
      *    The name is the whole field; its trailing spaces do not
      *    count.
           SET XMLFILE-NAME TO ADDRESS OF FILE-NAME
           MOVE LENGTH OF FILE-NAME TO XMLFILE-NAME-LENGTH
           MOVE XMLFILE-INPUT TO XMLFILE-OPEN-MODE
           PERFORM OPEN-FILE

           INITIALIZE ORDERS-RECORD
           MOVE XMLFILE-LOAD TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "orders of " FUNCTION TRIM(ORDERS-DATE)
           PERFORM READ-EVERY-ORDER
           PERFORM CLOSE-FILE.

      * Positions on the first order, then reads one after the other.
       READ-EVERY-ORDER.
           MOVE 0 TO ORDERS-READ SAVED-COUNT
           SET XMLFILE-ITEM TO ADDRESS OF ITEM-ORDER
           MOVE 1 TO XMLFILE-OCCURRENCE
           MOVE XMLFILE-POSITION TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           PERFORM UNTIL XMLFILE-STATUS NOT = 0
               INITIALIZE ORDER-FIELDS
               MOVE XMLFILE-READ TO XMLFILE-OPERATION
               PERFORM CALL-XMLFILE
               IF XMLFILE-STATUS = 0
                   ADD 1 TO ORDERS-READ
                   PERFORM SHOW-ORDER
                   IF SAVED-COUNT < 20
                       ADD 1 TO SAVED-COUNT
                       MOVE ORDER-FIELDS TO SAVED-ORDER(SAVED-COUNT)
                   END-IF
               END-IF
           END-PERFORM
           IF XMLFILE-STATUS NOT = XMLFILE-NOTHING-FOLLOWS
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY ORDERS-READ " orders".

      * A new orders file from the orders read: the first record
      * written starts the document, each further one goes after it.
       WRITE-NEW-FILE.
           SET XMLFILE-NAME TO ADDRESS OF NEW-FILE-NAME
           MOVE LENGTH OF NEW-FILE-NAME TO XMLFILE-NAME-LENGTH
           MOVE XMLFILE-OUTPUT TO XMLFILE-OPEN-MODE
           PERFORM OPEN-FILE
           PERFORM WRITE-SAVED-ORDERS
           PERFORM WRITE-DOCUMENT
           DISPLAY "new file: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           PERFORM CLOSE-FILE.

       WRITE-SAVED-ORDERS.
           SET XMLFILE-ITEM TO ADDRESS OF ITEM-ORDER
           PERFORM VARYING SAVED-INDEX FROM 1 BY 1
                   UNTIL SAVED-INDEX > SAVED-COUNT
               MOVE SAVED-ORDER(SAVED-INDEX) TO ORDER-FIELDS
               MOVE XMLFILE-WRITE-RECORD TO XMLFILE-OPERATION
               PERFORM CALL-XMLFILE
               IF XMLFILE-STATUS NOT = 0
                   PERFORM SHOW-FAILURE
               END-IF
           END-PERFORM.

      * The new file edited in place: the first order deleted, the
      * next one rewritten with a note and followed by an instruction.
       EDIT-NEW-FILE.
           SET XMLFILE-NAME TO ADDRESS OF NEW-FILE-NAME
           MOVE LENGTH OF NEW-FILE-NAME TO XMLFILE-NAME-LENGTH
           MOVE XMLFILE-INPUT-OUTPUT TO XMLFILE-OPEN-MODE
           PERFORM OPEN-FILE
           MOVE XMLFILE-LOAD TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           SET XMLFILE-ITEM TO ADDRESS OF ITEM-ORDER
           MOVE 1 TO XMLFILE-OCCURRENCE
           MOVE XMLFILE-POSITION TO XMLFILE-OPERATION
           PERFORM CALL-CHECKED
           MOVE XMLFILE-READ TO XMLFILE-OPERATION
           PERFORM CALL-CHECKED
           DISPLAY "deleting order " FUNCTION TRIM(ORDER-ID)
           MOVE XMLFILE-DELETE TO XMLFILE-OPERATION
           PERFORM CALL-CHECKED
      *    The next read takes the order that followed.
           MOVE XMLFILE-READ TO XMLFILE-OPERATION
           PERFORM CALL-CHECKED
           DISPLAY "rewriting order " FUNCTION TRIM(ORDER-ID)
           MOVE "rewritten by xmlfile-orders" TO ORDER-NOTE
           MOVE XMLFILE-REWRITE TO XMLFILE-OPERATION
           PERFORM CALL-CHECKED
           MOVE LENGTH OF AUDIT-INSTRUCTION TO XMLFILE-INSERT-LENGTH
           MOVE XMLFILE-INSERT-INSTRUCTION TO XMLFILE-OPERATION
           CALL "CBL_XMLIO_INTERFACE" USING XMLFILE-BLOCK
                                            AUDIT-INSTRUCTION
           IF XMLFILE-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF
           PERFORM WRITE-DOCUMENT
           DISPLAY "edited file: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           PERFORM CLOSE-FILE.

      * The orders kept (those of the edited file) POSTed to the
      * address; the reply is the next document, read like any other.
       POST-ORDERS.
           SET XMLFILE-NAME TO ADDRESS OF POST-ADDRESS
           MOVE LENGTH OF POST-ADDRESS TO XMLFILE-NAME-LENGTH
           MOVE XMLFILE-OUTPUT TO XMLFILE-OPEN-MODE
           PERFORM OPEN-FILE
           PERFORM WRITE-SAVED-ORDERS
           PERFORM WRITE-DOCUMENT
           DISPLAY "posted: " FUNCTION TRIM(STATUS-SHOWN) " bytes"
           INITIALIZE ORDERS-RECORD
           MOVE XMLFILE-LOAD TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "reply: orders of " FUNCTION TRIM(ORDERS-DATE)
           PERFORM READ-EVERY-ORDER
           PERFORM CLOSE-FILE.

      * Each file starts with the runtime's flags clear, as a new
      * control block would.
       OPEN-FILE.
           MOVE 0 TO XMLFILE-FLAGS
           MOVE XMLFILE-OPEN TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF.

      * The whole document; its length in bytes goes to STATUS-SHOWN.
       WRITE-DOCUMENT.
           MOVE XMLFILE-WRITE-DOCUMENT TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS < 0
               PERFORM SHOW-FAILURE
           END-IF
           MOVE XMLFILE-STATUS TO STATUS-SHOWN.

       CLOSE-FILE.
           MOVE XMLFILE-CLOSE TO XMLFILE-OPERATION
           PERFORM CALL-CHECKED.

       CALL-CHECKED.
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF.

       CALL-XMLFILE.
           CALL "CBL_XMLIO_INTERFACE" USING XMLFILE-BLOCK OMITTED.

       SHOW-ORDER.
           DISPLAY "order " FUNCTION TRIM(ORDER-ID)
           DISPLAY "  priority: " FUNCTION TRIM(ORDER-PRIORITY)
           DISPLAY "  customer: " FUNCTION TRIM(ORDER-CUSTOMER)
           DISPLAY "  item:     " FUNCTION TRIM(ORDER-SKU) " x "
                   ORDER-QUANTITY " " FUNCTION TRIM(ORDER-ITEM-NAME)
           DISPLAY "  note:     " FUNCTION TRIM(ORDER-NOTE).

       SHOW-FAILURE.
           MOVE XMLFILE-STATUS TO STATUS-SHOWN
           DISPLAY "operation " XMLFILE-OPERATION " failed, status "
                   FUNCTION TRIM(STATUS-SHOWN)
           MOVE XMLFILE-CLOSE TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           MOVE 1 TO RETURN-CODE
           STOP RUN.

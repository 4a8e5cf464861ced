      *----------------------------------------------------------------
      * xmlfile-orders: reads an orders file through the XML file
      * interface, CBL_XMLIO_INTERFACE, as a compiled program that
      * declares the file as an XML document does: it opens the file
      * named on the command line (a path, or an http:// or https://
      * address), loads it, positions on the first order and reads
      * every order, printing the fields of each record.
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
      * Exit status: 0 when every order was read, 1 when the file could
      * not be opened or loaded (the status is printed).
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
       01  STATUS-SHOWN                PIC -(9)9.
       01  ORDERS-READ                 PIC 9(4) VALUE 0.

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT FILE-NAME FROM ARGUMENT-VALUE
           SET XMLFILE-RECORD-ROOT(1) TO ADDRESS OF ITEM-ORDERS
           SET XMLFILE-RECORD-COUNTERS(1) TO ADDRESS OF ORDERS-COUNTERS
           SET XMLFILE-RECORD-AREA(1) TO ADDRESS OF ORDERS-RECORD
           MOVE 11 TO XMLFILE-RECORD-ITEMS(1)
           SET XMLFILE-RECORDS TO ADDRESS OF XMLFILE-TABLE
           MOVE 1 TO XMLFILE-RECORD-COUNT
           MOVE 1 TO XMLFILE-RECORD-NUMBER
      *    The name is the whole field; its trailing spaces do not
      *    count.
           SET XMLFILE-NAME TO ADDRESS OF FILE-NAME
           MOVE LENGTH OF FILE-NAME TO XMLFILE-NAME-LENGTH

           MOVE XMLFILE-INPUT TO XMLFILE-OPEN-MODE
           MOVE XMLFILE-OPEN TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF

           INITIALIZE ORDERS-RECORD
           MOVE XMLFILE-LOAD TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           IF XMLFILE-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "orders of " FUNCTION TRIM(ORDERS-DATE)

      *    Position on the first order, then read one after the other.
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
               END-IF
           END-PERFORM
           IF XMLFILE-STATUS NOT = XMLFILE-NOTHING-FOLLOWS
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY ORDERS-READ " orders"

           MOVE XMLFILE-CLOSE TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           MOVE 0 TO RETURN-CODE
           STOP RUN.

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

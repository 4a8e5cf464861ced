      *----------------------------------------------------------------
      * read-statement: every entry of a statement, totalled.  Opens
      * the file named on the command line, loads it, positions on the
      * first entry (occurrence 1) and reads entry after entry until
      * the status says nothing follows (-7).
      *
      *   cblxml-describe --prefix STMT -o statement-xml
      *       statement-record.cpy
      *   read-statement statement.xml
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. read-statement.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlfile-control-block.cpy".
       COPY "statement-record.cpy".
       COPY "statement-xml.cpy".
       01  BALANCE                 PIC S9(9)V99 VALUE 0.
       01  AMOUNT-SHOWN            PIC -(9)9.99.
       01  STATUS-SHOWN            PIC -(9)9.
       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT STMT-FILE-NAME FROM ARGUMENT-VALUE
           PERFORM STMT-SET-ADDRESSES
           MOVE XMLFILE-INPUT TO STMT-OPEN-MODE
           MOVE XMLFILE-OPEN TO STMT-OPERATION
           PERFORM CALL-CHECKED
      *    A load's status is the number of the record description
      *    the document matches: 1.
           MOVE XMLFILE-LOAD TO STMT-OPERATION
           PERFORM CALL-XMLFILE
           IF STMT-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY "statement " FUNCTION TRIM(STATEMENT-ID)
                   " of account " FUNCTION TRIM(ACCOUNT)
      *    Position on the first entry, then read one after the other.
           SET STMT-ITEM TO ADDRESS OF STMT-D-BOOKED-ENTRY
           MOVE 1 TO STMT-OCCURRENCE
           MOVE XMLFILE-POSITION TO STMT-OPERATION
           PERFORM CALL-CHECKED
           PERFORM UNTIL STMT-STATUS NOT = XMLFILE-OK
               INITIALIZE BOOKED-ENTRY
               MOVE XMLFILE-READ TO STMT-OPERATION
               PERFORM CALL-XMLFILE
               IF STMT-STATUS = XMLFILE-OK
                   PERFORM SHOW-ENTRY
               END-IF
           END-PERFORM
           IF STMT-STATUS NOT = XMLFILE-NOTHING-FOLLOWS
               PERFORM SHOW-FAILURE
           END-IF
           MOVE BALANCE TO AMOUNT-SHOWN
           DISPLAY "balance  " AMOUNT-SHOWN
           MOVE XMLFILE-CLOSE TO STMT-OPERATION
           PERFORM CALL-CHECKED
           STOP RUN.

       SHOW-ENTRY.
           MOVE AMOUNT-VALUE TO AMOUNT-SHOWN
           DISPLAY BOOKED " " DIRECTION " " AMOUNT-SHOWN " "
                   AMOUNT-CURRENCY " " FUNCTION TRIM(ENTRY-INFO)
           IF DIRECTION = "DBIT"
               SUBTRACT AMOUNT-VALUE FROM BALANCE
           ELSE
               ADD AMOUNT-VALUE TO BALANCE
           END-IF.

       COPY "statement-calls.cpy".

       COPY "statement-xml-addresses.cpy".

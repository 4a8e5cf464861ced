      *----------------------------------------------------------------
      * update-statement: a statement file changed in place.  Opens it
      * for input-output and loads it, positions on the first entry
      * and reads it, deletes it (operation 11), reads the next one,
      * rewrites it with new text (operation 12), inserts a processing
      * instruction after it (operation 9, the text given as the
      * call's second argument) and writes the document over the file.
      *
      *   update-statement FILE
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. update-statement.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlfile-control-block.cpy".
       COPY "statement-record.cpy".
       COPY "statement-xml.cpy".
       01  CHECKED-MARK            PIC X(22)
                                   VALUE "checked by-update-run".
       01  STATUS-SHOWN            PIC -(9)9.
       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT STMT-FILE-NAME FROM ARGUMENT-VALUE
           PERFORM STMT-SET-ADDRESSES
           MOVE XMLFILE-INPUT-OUTPUT TO STMT-OPEN-MODE
           MOVE XMLFILE-OPEN TO STMT-OPERATION
           PERFORM CALL-CHECKED
           MOVE XMLFILE-LOAD TO STMT-OPERATION
           PERFORM CALL-XMLFILE
           IF STMT-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           SET STMT-ITEM TO ADDRESS OF STMT-D-BOOKED-ENTRY
           MOVE 1 TO STMT-OCCURRENCE
           MOVE XMLFILE-POSITION TO STMT-OPERATION
           PERFORM CALL-CHECKED
           MOVE XMLFILE-READ TO STMT-OPERATION
           PERFORM CALL-CHECKED
           DISPLAY "deleted  " BOOKED " " FUNCTION TRIM(ENTRY-INFO)
           MOVE XMLFILE-DELETE TO STMT-OPERATION
           PERFORM CALL-CHECKED
      *    The next read takes the entry that followed.
           MOVE XMLFILE-READ TO STMT-OPERATION
           PERFORM CALL-CHECKED
           MOVE "Rent December, paid" TO ENTRY-INFO
           MOVE XMLFILE-REWRITE TO STMT-OPERATION
           PERFORM CALL-CHECKED
           DISPLAY "rewrote  " BOOKED " " FUNCTION TRIM(ENTRY-INFO)
           MOVE LENGTH OF CHECKED-MARK TO STMT-INSERT-TEXT-LENGTH
           MOVE XMLFILE-INSERT-INSTRUCTION TO STMT-OPERATION
           CALL "CBL_XMLIO_INTERFACE" USING STMT-FILE CHECKED-MARK
           IF STMT-STATUS NOT = XMLFILE-OK
               PERFORM SHOW-FAILURE
           END-IF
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

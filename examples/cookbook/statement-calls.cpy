      * The cookbook programs' calls of the statement file, on the
      * control block STMT-FILE (PROCEDURE DIVISION; STATUS-SHOWN is the
      * program's edited status field):
      *   CALL-XMLFILE   one call of CBL_XMLIO_INTERFACE;
      *   CALL-CHECKED   the call, stopping on any status but 0;
      *   SHOW-FAILURE   shows the operation and its status, stops the
      *                  program with RETURN-CODE 1.
       CALL-CHECKED.
           PERFORM CALL-XMLFILE
           IF STMT-STATUS NOT = XMLFILE-OK
               PERFORM SHOW-FAILURE
           END-IF.

       CALL-XMLFILE.
           CALL "CBL_XMLIO_INTERFACE" USING STMT-FILE OMITTED.

       SHOW-FAILURE.
           MOVE STMT-STATUS TO STATUS-SHOWN
           DISPLAY "operation " STMT-OPERATION " failed, status "
                   FUNCTION TRIM(STATUS-SHOWN)
           MOVE 1 TO RETURN-CODE
           STOP RUN.

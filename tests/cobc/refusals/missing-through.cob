      * Refused: a THRU procedure that does not exist (line 10).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. refused.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  DOC                      PIC X(20) VALUE "<a>x</a>".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC PROCESSING PROCEDURE HANDLER
               THRU NO-SUCH-END
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.

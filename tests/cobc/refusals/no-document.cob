      * Refused: a statement the tool cannot read (line 9).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. refused.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  DOC                      PIC X(20) VALUE "<a>x</a>".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE PROCESSING PROCEDURE HANDLER
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.

      * Refused: VALIDATING WITH (line 10).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. refused.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  DOC                      PIC X(20) VALUE "<a>x</a>".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC
               VALIDATING WITH FILE SCHEMA-NAME
               PROCESSING PROCEDURE HANDLER
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.

      * Not the tool's refusal: cobc's message on the translated source names this file and line 11.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. refused.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  DOC                      PIC X(20) VALUE "<a>x</a>".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC PROCESSING PROCEDURE HANDLER
           END-XML
           MOVE NOT-DEFINED-ANYWHERE TO DOC
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.

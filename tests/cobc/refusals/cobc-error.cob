      * Not the tool's refusal: cobc's message on the translated source names this file and line 11.
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC PROCESSING PROCEDURE HANDLER
           END-XML
           MOVE NOT-DEFINED-ANYWHERE TO DOC
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.

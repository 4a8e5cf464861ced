      * Refused: WITH ENCODING (line 9).
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC WITH ENCODING 1208
               PROCESSING PROCEDURE HANDLER
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.

      * Refused: VALIDATING WITH (line 10).
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC
               VALIDATING WITH FILE SCHEMA-NAME
               PROCESSING PROCEDURE HANDLER
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.

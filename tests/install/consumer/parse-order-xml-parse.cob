      *----------------------------------------------------------------
      * parse-order-xml-parse: parse-order.cob as IBM's compilers take
      * it, with the XML PARSE statement, compiled with the installed
      * cblxml-cobc.  It prints the same lines as parse-order.cob (the
      * text of END-OF-DOCUMENT as null), the text escaped by
      * show-byte.cpy of tests/cobc/programs.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. parse-order-xml-parse.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "show-byte-data.cpy".
       01  NATIONAL-COPY            PIC N(64).
       01  NATIONAL-BYTES           REDEFINES NATIONAL-COPY
                                    PIC X(128).
      * The document of parse-order.cob.
       01  ORDER-DOCUMENT.
           05  FILLER               PIC X(38)
               VALUE '<?xml version="1.0" encoding="UTF-8"?>'.
           05  FILLER               PIC X(16) VALUE '<order id="A-7">'.
           05  FILLER               PIC X(40)
               VALUE '<item qty="2">Caf&#233; &amp; ink</item>'.
           05  FILLER               PIC X(12) VALUE '<?audit ok?>'.
           05  FILLER               PIC X(8)  VALUE '</order>'.

       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE ORDER-DOCUMENT PROCESSING PROCEDURE SHOW-EVENT
               ON EXCEPTION MOVE 1 TO RETURN-CODE
               NOT ON EXCEPTION MOVE 0 TO RETURN-CODE
           END-XML
           STOP RUN.

       SHOW-EVENT.
           MOVE XML-CODE TO CODE-SHOWN
           DISPLAY XML-EVENT CODE-SHOWN " " WITH NO ADVANCING
           IF XML-EVENT = "END-OF-DOCUMENT"
               DISPLAY "null"
           ELSE
               DISPLAY '"' WITH NO ADVANCING
               PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                       UNTIL TEXT-INDEX > FUNCTION LENGTH (XML-TEXT)
                   MOVE XML-TEXT (TEXT-INDEX:1) TO TEXT-BYTE
                   PERFORM SHOW-TEXT-BYTE
               END-PERFORM
               IF FUNCTION LENGTH (XML-NTEXT) > 0
                   MOVE XML-NTEXT TO NATIONAL-COPY
                   COMPUTE TEXT-SIZE = FUNCTION LENGTH (XML-NTEXT) * 2
                   PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                           UNTIL TEXT-INDEX > TEXT-SIZE
                       MOVE NATIONAL-BYTES (TEXT-INDEX:1) TO TEXT-BYTE
                       PERFORM SHOW-TEXT-BYTE
                   END-PERFORM
               END-IF
               PERFORM SHOW-CHUNK
               DISPLAY '"'
           END-IF.

       COPY "show-byte.cpy".

      *----------------------------------------------------------------
      * conversions: FUNCTION DISPLAY-OF (XML-NTEXT) and FUNCTION
      * NATIONAL-OF (XML-TEXT), which GnuCOBOL lacks and cblxml-cobc
      * supplies: a national parse of the UTF-16 document named on the
      * command line, each text moved to an alphanumeric item with
      * DISPLAY-OF; then an alphanumeric parse whose texts are turned
      * into national text with NATIONAL-OF, shown byte by byte.  Run
      * with CBLXML_PROGRAM_CHARSET=UTF-8: characters that the
      * program's character set has come through, in UTF-8.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. conversions.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "read-document-data.cpy".
       COPY "show-byte-data.cpy".
       01  DISPLAY-TEXT             PIC X(200).
       01  SMALL-DOCUMENT           PIC X(12) VALUE "<a>caf</a>".
       01  NATIONAL-COPY            PIC N(64).
       01  NATIONAL-BYTES           REDEFINES NATIONAL-COPY
                                    PIC X(128).
       PROCEDURE DIVISION.
       MAIN-LINE.
           PERFORM READ-DOCUMENT-NAMED
           XML PARSE DOCUMENT-BYTES (1:DOCUMENT-LENGTH)
               RETURNING NATIONAL
               PROCESSING PROCEDURE SHOW-DISPLAY-OF
           END-XML
           XML PARSE SMALL-DOCUMENT
               PROCESSING PROCEDURE SHOW-NATIONAL-OF
           END-XML
           STOP RUN.

       SHOW-DISPLAY-OF.
           IF XML-EVENT NOT = "START-OF-DOCUMENT"
               MOVE FUNCTION DISPLAY-OF (XML-NTEXT) TO DISPLAY-TEXT
               DISPLAY XML-EVENT "["
                       FUNCTION TRIM (DISPLAY-TEXT TRAILING) "]"
           END-IF.

       SHOW-NATIONAL-OF.
           IF XML-EVENT = "CONTENT-CHARACTERS"
               MOVE FUNCTION NATIONAL-OF (XML-TEXT) TO NATIONAL-COPY
               COMPUTE TEXT-SIZE = FUNCTION LENGTH (XML-TEXT) * 2
               DISPLAY "NATIONAL-OF: " WITH NO ADVANCING
               PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                       UNTIL TEXT-INDEX > TEXT-SIZE
                   MOVE NATIONAL-BYTES (TEXT-INDEX:1) TO TEXT-BYTE
                   PERFORM SHOW-TEXT-BYTE
               END-PERFORM
               PERFORM SHOW-CHUNK
               DISPLAY " "
           END-IF.

       COPY "read-document.cpy".
       COPY "show-byte.cpy".

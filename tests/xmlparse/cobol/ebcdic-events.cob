      *----------------------------------------------------------------
      * ebcdic-events: an XML PARSE in a program whose alphanumeric data
      * is EBCDIC (flag 2; run it with CBLXML_PROGRAM_CHARSET set to the
      * program's code page, for instance IBM1140).  The document named
      * on the command line is EBCDIC, and so are the event texts.  One
      * line per event:
      *
      *   event name (30 columns)  XML-CODE  "text"
      *
      * Each byte of a text that is a printable character of the code
      * page prints as that character in ASCII (with \\ and \" for the
      * backslash and the quotation mark); any other byte prints as
      * \xHH, its EBCDIC value.  A null text prints as null.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. ebcdic-events.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".
       COPY "document-file.cpy".

       01  CODE-SHOWN               PIC -(5)9.
       01  TEXT-INDEX               PIC S9(9) COMP-5.
       01  ONE-BYTE                 PIC X.
       01  BYTE-VALUE               PIC S9(4) COMP-5.
       01  HIGH-NIBBLE              PIC S9(4) COMP-5.
       01  LOW-NIBBLE               PIC S9(4) COMP-5.
       01  HEX-DIGITS               PIC X(16)
                                    VALUE "0123456789ABCDEF".
      * The code page's bytes for the ASCII characters 32 to 126, in
      * that order: the position of a byte here gives its character.
       01  EBCDIC-PRINTABLE.
           05  FILLER               PIC X(24) VALUE
               X"405A7F7B5B6C507D4D5D5C4E6B604B61F0F1F2F3F4F5F6F7".
           05  FILLER               PIC X(24) VALUE
               X"F8F97A5E4C7E6E6F7CC1C2C3C4C5C6C7C8C9D1D2D3D4D5D6".
           05  FILLER               PIC X(24) VALUE
               X"D7D8D9E2E3E4E5E6E7E8E9BAE0BBB06D7981828384858687".
           05  FILLER               PIC X(23) VALUE
               X"8889919293949596979899A2A3A4A5A6A7A8A9C04FD0A1".
       01  PRINTABLE-COUNT          PIC S9(4) COMP-5.
       01  PRINTABLE-POSITION       PIC S9(4) COMP-5.
       01  OUTPUT-CHUNK             PIC X(512).
       01  CHUNK-POSITION           PIC S9(4) COMP-5.

       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           PERFORM READ-DOCUMENT
           MOVE 2 TO XMLPARSE-FLAGS
           PERFORM PARSE-XMLPARSE-DOCUMENT
           FREE XMLPARSE-DOCUMENT-POINTER
           MOVE 0 TO RETURN-CODE
           STOP RUN.

       COPY "document-file-read.cpy".

       COPY "xmlparse-calls.cpy".

       COPY "xmlparse-parse-loop.cpy"
            REPLACING ==PROCESS-XMLPARSE-EVENT== BY ==SHOW-EVENT==.

       SHOW-EVENT.
           MOVE XMLPARSE-CODE TO CODE-SHOWN
           DISPLAY XMLPARSE-EVENT CODE-SHOWN " " WITH NO ADVANCING
           IF XMLPARSE-TEXT-POINTER = NULL
               DISPLAY "null"
           ELSE
               SET ADDRESS OF XMLPARSE-TEXT TO XMLPARSE-TEXT-POINTER
               MOVE '"' TO OUTPUT-CHUNK
               MOVE 2 TO CHUNK-POSITION
               PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                       UNTIL TEXT-INDEX > XMLPARSE-TEXT-LENGTH
                   MOVE XMLPARSE-TEXT(TEXT-INDEX:1) TO ONE-BYTE
                   PERFORM SHOW-TEXT-BYTE
               END-PERFORM
               IF CHUNK-POSITION > 1
                   DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                           WITH NO ADVANCING
               END-IF
               DISPLAY '"'
           END-IF.

      * Adds ONE-BYTE, as its ASCII character or as \xHH.
       SHOW-TEXT-BYTE.
           MOVE 0 TO PRINTABLE-COUNT
           INSPECT EBCDIC-PRINTABLE TALLYING PRINTABLE-COUNT
                   FOR CHARACTERS BEFORE INITIAL ONE-BYTE
           EVALUATE TRUE
               WHEN PRINTABLE-COUNT >= 95
                   COMPUTE BYTE-VALUE = FUNCTION ORD(ONE-BYTE) - 1
                   DIVIDE BYTE-VALUE BY 16 GIVING HIGH-NIBBLE
                          REMAINDER LOW-NIBBLE
                   STRING "\x" HEX-DIGITS(HIGH-NIBBLE + 1:1)
                          HEX-DIGITS(LOW-NIBBLE + 1:1)
                          DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
      *        Position 60 is the backslash, position 2 the quotation
      *        mark (ASCII 92 and 34, counted from 32).
               WHEN PRINTABLE-COUNT = 60
                   STRING "\\" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN PRINTABLE-COUNT = 2
                   STRING '\"' DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN OTHER
                   COMPUTE PRINTABLE-POSITION = PRINTABLE-COUNT + 33
                   STRING FUNCTION CHAR(PRINTABLE-POSITION)
                          DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
           END-EVALUATE
           IF CHUNK-POSITION > 500
               DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                       WITH NO ADVANCING
               MOVE 1 TO CHUNK-POSITION
           END-IF.

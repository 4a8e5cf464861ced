      *----------------------------------------------------------------
      * national-events: a national XML PARSE.  The document named on
      * the command line is national data (UTF-16, low byte first); the
      * event texts come back national and are read as XMLPARSE-NTEXT
      * (unit by unit through its byte view, XMLPARSE-NTEXT-BYTES: the
      * compiler cannot yet MOVE national data), which the parse loop
      * addresses before each event.
      * One line per event:
      *
      *   event name (30 columns)  XML-CODE  "text"
      *
      * Each UTF-16 unit of a text prints as its ASCII character when it
      * is one (with \\ and \" for the backslash and the quotation
      * mark), otherwise as \uHHHH.  A null text prints as null.
      * A text of odd length (none should be) prints its last byte as
      * \xHH after the units.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. national-events.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".
       COPY "document-file.cpy".

       01  CODE-SHOWN               PIC -(5)9.
       01  UNIT-COUNT               PIC S9(9) COMP-5.
       01  UNIT-INDEX               PIC S9(9) COMP-5.
      * One UTF-16 unit of XMLPARSE-NTEXT, low byte first.
       01  ONE-UNIT.
           05  LOW-BYTE             PIC X.
           05  HIGH-BYTE            PIC X.
       01  UNIT-VALUE               PIC S9(9) COMP-5.
       01  DIGIT-VALUE              PIC S9(9) COMP-5.
       01  DIGIT-INDEX              PIC S9(4) COMP-5.
       01  HEX-DIGITS               PIC X(16)
                                    VALUE "0123456789ABCDEF".
       01  HEX-SHOWN                PIC X(4).
       01  OUTPUT-CHUNK             PIC X(512).
       01  CHUNK-POSITION           PIC S9(4) COMP-5.

       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           PERFORM READ-DOCUMENT
           MOVE 1 TO XMLPARSE-FLAGS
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
               MOVE '"' TO OUTPUT-CHUNK
               MOVE 2 TO CHUNK-POSITION
               DIVIDE XMLPARSE-TEXT-LENGTH BY 2 GIVING UNIT-COUNT
               PERFORM VARYING UNIT-INDEX FROM 1 BY 1
                       UNTIL UNIT-INDEX > UNIT-COUNT
                   MOVE XMLPARSE-NTEXT-BYTES(UNIT-INDEX * 2 - 1:2)
                     TO ONE-UNIT
                   PERFORM SHOW-UNIT
               END-PERFORM
               IF UNIT-COUNT * 2 < XMLPARSE-TEXT-LENGTH
                   MOVE XMLPARSE-NTEXT-BYTES(XMLPARSE-TEXT-LENGTH:1)
                     TO LOW-BYTE
                   COMPUTE UNIT-VALUE = FUNCTION ORD(LOW-BYTE) - 1
                   PERFORM UNIT-TO-HEX
                   STRING "\x" HEX-SHOWN(3:2) DELIMITED BY SIZE
                          INTO OUTPUT-CHUNK WITH POINTER CHUNK-POSITION
               END-IF
               IF CHUNK-POSITION > 1
                   DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                           WITH NO ADVANCING
               END-IF
               DISPLAY '"'
           END-IF.

      * Adds ONE-UNIT, shown as a character or as \uHHHH.
       SHOW-UNIT.
           COMPUTE UNIT-VALUE = (FUNCTION ORD(HIGH-BYTE) - 1) * 256
                              + FUNCTION ORD(LOW-BYTE) - 1
           EVALUATE TRUE
               WHEN UNIT-VALUE = 92
                   STRING "\\" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN UNIT-VALUE = 34
                   STRING '\"' DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN UNIT-VALUE >= 32 AND UNIT-VALUE <= 126
                   STRING LOW-BYTE DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN OTHER
                   PERFORM UNIT-TO-HEX
                   STRING "\u" HEX-SHOWN DELIMITED BY SIZE
                          INTO OUTPUT-CHUNK WITH POINTER CHUNK-POSITION
           END-EVALUATE
           IF CHUNK-POSITION > 500
               DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                       WITH NO ADVANCING
               MOVE 1 TO CHUNK-POSITION
           END-IF.

      * HEX-SHOWN = the four hexadecimal digits of UNIT-VALUE.
       UNIT-TO-HEX.
           PERFORM VARYING DIGIT-INDEX FROM 4 BY -1
                   UNTIL DIGIT-INDEX < 1
               DIVIDE UNIT-VALUE BY 16 GIVING UNIT-VALUE
                      REMAINDER DIGIT-VALUE
               MOVE HEX-DIGITS(DIGIT-VALUE + 1:1)
                 TO HEX-SHOWN(DIGIT-INDEX:1)
           END-PERFORM.

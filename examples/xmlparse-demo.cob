      *----------------------------------------------------------------
      * xmlparse-demo: runs an XML PARSE of the document named on the
      * command line through CBL_XMLPARSE_INTERFACE, the way a compiled
      * XML PARSE statement does, and prints one line per event:
      *
      *   event name (30 columns)  XML-CODE  "text"
      *
      * Bytes outside printable ASCII are escaped in the text: \n \r
      * \t for line feed, carriage return and tab, \\ and \" for the
      * backslash and the quotation mark, \xHH for any other byte.  A
      * null text (after "END-OF-DOCUMENT") prints as null.
      *
      * Exit status: 0 after a whole parse, 1 when the document ended
      * with an "EXCEPTION", 2 when the document cannot be read.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. xmlparse-demo.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".

       COPY "document-file.cpy".

      * Printing one event.
       01  CODE-SHOWN               PIC -(5)9.
       01  TEXT-INDEX               PIC S9(9) COMP-5.
       01  BYTE-VALUE               PIC S9(4) COMP-5.
       01  HIGH-NIBBLE              PIC S9(4) COMP-5.
       01  LOW-NIBBLE               PIC S9(4) COMP-5.
       01  HEX-DIGITS               PIC X(16)
                                    VALUE "0123456789ABCDEF".
       01  OUTPUT-CHUNK             PIC X(512).
       01  CHUNK-POSITION           PIC S9(4) COMP-5.
       01  LAST-EVENT               PIC X(30) VALUE SPACES.

       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           PERFORM READ-DOCUMENT
           PERFORM WITH TEST AFTER
                   UNTIL XMLPARSE-HANDLE = NULL
               CALL "CBL_XMLPARSE_INTERFACE" USING
                    XMLPARSE-HANDLE XMLPARSE-DOCUMENT-POINTER
                    XMLPARSE-TEXT-POINTER XMLPARSE-DOCUMENT-LENGTH
                    XMLPARSE-TEXT-LENGTH XMLPARSE-CODE XMLPARSE-EVENT
                    XMLPARSE-FLAGS
               PERFORM SHOW-EVENT
           END-PERFORM
      *    The release call frees the last text.
           CALL "CBL_XMLPARSE_INTERFACE" USING
                XMLPARSE-HANDLE XMLPARSE-DOCUMENT-POINTER
                XMLPARSE-TEXT-POINTER XMLPARSE-DOCUMENT-LENGTH
                XMLPARSE-TEXT-LENGTH OMITTED OMITTED XMLPARSE-FLAGS
           FREE XMLPARSE-DOCUMENT-POINTER
           IF LAST-EVENT = "EXCEPTION"
               MOVE 1 TO RETURN-CODE
           ELSE
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       COPY "document-file-read.cpy".

      * Prints the event just delivered.
       SHOW-EVENT.
           MOVE XMLPARSE-EVENT TO LAST-EVENT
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
                   PERFORM SHOW-TEXT-BYTE
               END-PERFORM
               IF CHUNK-POSITION > 1
                   DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                           WITH NO ADVANCING
               END-IF
               DISPLAY '"'
           END-IF.

      * Adds XMLPARSE-TEXT(TEXT-INDEX:1), escaped, to OUTPUT-CHUNK and
      * prints the chunk when it is nearly full.
       SHOW-TEXT-BYTE.
           COMPUTE BYTE-VALUE =
                   FUNCTION ORD(XMLPARSE-TEXT(TEXT-INDEX:1)) - 1
           EVALUATE TRUE
               WHEN BYTE-VALUE = 10
                   STRING "\n" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 13
                   STRING "\r" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 9
                   STRING "\t" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 92
                   STRING "\\" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 34
                   STRING '\"' DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE >= 32 AND BYTE-VALUE <= 126
                   STRING XMLPARSE-TEXT(TEXT-INDEX:1)
                          DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN OTHER
                   DIVIDE BYTE-VALUE BY 16 GIVING HIGH-NIBBLE
                          REMAINDER LOW-NIBBLE
                   STRING "\x" HEX-DIGITS(HIGH-NIBBLE + 1:1)
                          HEX-DIGITS(LOW-NIBBLE + 1:1)
                          DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
           END-EVALUATE
           IF CHUNK-POSITION > 500
               DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                       WITH NO ADVANCING
               MOVE 1 TO CHUNK-POSITION
           END-IF.

      *----------------------------------------------------------------
      * count-elements: an XML PARSE of the document named on the
      * command line, with the parse loop of xmlparse-parse-loop.cpy,
      * that counts the elements and the characters of their content
      * and prints the name of the first element.  With "national"
      * after the name the document is UTF-16 (low byte first) and so
      * are the texts: the loop has addressed XMLPARSE-NTEXT and its
      * bytes, XMLPARSE-NTEXT-BYTES, two a character.  An exception
      * ends the parse with its code, named in
      * xmlparse-exception-codes.cpy.
      *
      *   count-elements DOCUMENT [national]
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. count-elements.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".
       COPY "xmlparse-exception-codes.cpy".
       COPY "document-file.cpy".
       01  MODE-GIVEN              PIC X(10) VALUE SPACES.
       01  ELEMENT-COUNT           PIC 9(6) VALUE 0.
       01  CHARACTER-COUNT         PIC 9(9) VALUE 0.
       01  FIRST-ELEMENT           PIC X(30) VALUE SPACES.
       01  UNIT-INDEX              PIC 9(4) COMP-5.
       01  CODE-SHOWN              PIC -(5)9.
       01  EXCEPTION-SEEN          PIC 9 VALUE 0.
       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".
       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           ACCEPT MODE-GIVEN FROM ARGUMENT-VALUE
           IF MODE-GIVEN = "national"
               MOVE 1 TO XMLPARSE-FLAGS
           END-IF
           PERFORM READ-DOCUMENT
           PERFORM PARSE-XMLPARSE-DOCUMENT
           FREE XMLPARSE-DOCUMENT-POINTER
           DISPLAY "elements: " ELEMENT-COUNT
           DISPLAY "content characters: " CHARACTER-COUNT
           DISPLAY "first element: " FUNCTION TRIM(FIRST-ELEMENT)
      *    Each CALL leaves 0 in RETURN-CODE: set it after the last.
           MOVE EXCEPTION-SEEN TO RETURN-CODE
           STOP RUN.

       COPY "document-file-read.cpy".
       COPY "xmlparse-calls.cpy".
       COPY "xmlparse-parse-loop.cpy"
            REPLACING ==PROCESS-XMLPARSE-EVENT== BY ==COUNT-EVENT==.

       COUNT-EVENT.
           EVALUATE XMLPARSE-EVENT
             WHEN "START-OF-ELEMENT"
               ADD 1 TO ELEMENT-COUNT
               IF ELEMENT-COUNT = 1
                   PERFORM KEEP-FIRST-NAME
               END-IF
             WHEN "CONTENT-CHARACTERS"
               IF XMLPARSE-FLAGS = 1
                   COMPUTE CHARACTER-COUNT = CHARACTER-COUNT
                       + XMLPARSE-TEXT-LENGTH / 2
               ELSE
                   ADD XMLPARSE-TEXT-LENGTH TO CHARACTER-COUNT
               END-IF
             WHEN "EXCEPTION"
               MOVE XMLPARSE-CODE TO CODE-SHOWN
               IF XMLPARSE-CODE = XMLPARSE-MISMATCHED-END-TAG
                   DISPLAY "exception " FUNCTION TRIM(CODE-SHOWN)
                           ": an end tag does not match"
               ELSE
                   DISPLAY "exception " FUNCTION TRIM(CODE-SHOWN)
               END-IF
               MOVE 1 TO EXCEPTION-SEEN
           END-EVALUATE.

      * The name of an element: its bytes, or in a national parse the
      * low byte of each UTF-16 unit (the names here are ASCII).
       KEEP-FIRST-NAME.
           IF XMLPARSE-FLAGS = 1
               PERFORM VARYING UNIT-INDEX FROM 1 BY 1
                       UNTIL UNIT-INDEX > XMLPARSE-TEXT-LENGTH / 2
                          OR UNIT-INDEX > 30
                   MOVE XMLPARSE-NTEXT-BYTES(UNIT-INDEX * 2 - 1:1)
                     TO FIRST-ELEMENT(UNIT-INDEX:1)
               END-PERFORM
           ELSE
               MOVE XMLPARSE-TEXT(1:XMLPARSE-TEXT-LENGTH)
                 TO FIRST-ELEMENT
           END-IF.

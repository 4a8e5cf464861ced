      *----------------------------------------------------------------
      * parse-order: a COBOL user's program built against an installed
      * copy of the runtime.  Runs an XML PARSE of a small order held
      * in WORKING-STORAGE through CBL_XMLPARSE_INTERFACE and prints
      * one line per event with the installed copybooks' SHOW-EVENT:
      *
      *   event name (30 columns)  XML-CODE  "text"
      *
      * parse_order.c prints the same lines for the same document.
      * Exit status: 0 after a whole parse, 1 when the document ended
      * with an "EXCEPTION".
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. parse-order.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".

       COPY "xmlparse-show-event-data.cpy".

      * The document, 114 bytes, each piece exactly as long as its
      * picture (no padding goes into the text).
       01  ORDER-DOCUMENT.
           05  FILLER               PIC X(38)
               VALUE '<?xml version="1.0" encoding="UTF-8"?>'.
           05  FILLER               PIC X(16) VALUE '<order id="A-7">'.
           05  FILLER               PIC X(40)
               VALUE '<item qty="2">Caf&#233; &amp; ink</item>'.
           05  FILLER               PIC X(12) VALUE '<?audit ok?>'.
           05  FILLER               PIC X(8)  VALUE '</order>'.

       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".

       PROCEDURE DIVISION.
       MAIN-LINE.
           SET XMLPARSE-DOCUMENT-POINTER TO ADDRESS OF ORDER-DOCUMENT
           MOVE LENGTH OF ORDER-DOCUMENT TO XMLPARSE-DOCUMENT-LENGTH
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
           IF LAST-EVENT = "EXCEPTION"
               MOVE 1 TO RETURN-CODE
           ELSE
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       COPY "xmlparse-show-event.cpy".

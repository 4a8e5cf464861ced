      *----------------------------------------------------------------
      * registers: the special registers as IBM's programs use them,
      * in the processing procedure and outside it: XML-TEXT displayed,
      * moved, measured, reference-modified, compared and inspected,
      * XML-EVENT evaluated, XML-CODE shown; the zero-length text of
      * END-OF-DOCUMENT and before any parse; XML-NTEXT and FUNCTION
      * LENGTH (XML-NTEXT) of a character the program's character set
      * lacks.  Compiled with
      * -debug too, whose run-time checks must find nothing.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. registers.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  GREETING.
           05  FILLER               PIC X(43)
               VALUE '<greeting lang="en">Hello, World</greeting>'.
           05  FILLER               PIC X(30)
               VALUE '<e>&#x263A;</e>'.
       01  WORK-AREA                PIC X(20).
       01  TEXT-LENGTH              PIC 9(4).
       01  L-COUNT                  PIC 9(4).
       01  CODE-SHOWN               PIC -(5)9.
       PROCEDURE DIVISION.
       MAIN-LINE.
           MOVE XML-CODE TO CODE-SHOWN
           MOVE FUNCTION LENGTH (XML-TEXT) TO TEXT-LENGTH
           DISPLAY "before: [" XML-EVENT "]" CODE-SHOWN
                   " text [" XML-TEXT "] " TEXT-LENGTH
           XML PARSE GREETING (1:43) PROCESSING PROCEDURE SHOW-REGISTERS
           END-XML
           MOVE XML-CODE TO CODE-SHOWN
           MOVE FUNCTION LENGTH (XML-TEXT) TO TEXT-LENGTH
           DISPLAY "after: [" XML-EVENT "]" CODE-SHOWN
                   " text length " TEXT-LENGTH
           XML PARSE GREETING (44:) PROCESSING PROCEDURE SHOW-NATIONAL
           END-XML
           STOP RUN.

       SHOW-REGISTERS.
           MOVE FUNCTION LENGTH (XML-TEXT) TO TEXT-LENGTH
           EVALUATE XML-EVENT
               WHEN "START-OF-DOCUMENT"
                   DISPLAY "document of " TEXT-LENGTH " characters"
               WHEN "START-OF-ELEMENT"
                   DISPLAY "element [" XML-TEXT "]"
                   MOVE XML-TEXT TO WORK-AREA
                   DISPLAY "moved [" WORK-AREA "]"
               WHEN "ATTRIBUTE-NAME"
                   IF XML-TEXT = "lang"
                       DISPLAY "attribute lang, " TEXT-LENGTH
                   END-IF
               WHEN "CONTENT-CHARACTERS"
                   DISPLAY "content [" XML-TEXT "] " TEXT-LENGTH
                   DISPLAY "first five [" XML-TEXT (1:5) "]"
                   DISPLAY "from eight [" XML-TEXT (8:) "]"
                   MOVE 0 TO L-COUNT
                   INSPECT XML-TEXT TALLYING L-COUNT FOR ALL "l"
                   DISPLAY "letters l: " L-COUNT
                   IF XML-TEXT NOT = "Hello"
                       DISPLAY "not just Hello"
                   END-IF
               WHEN "END-OF-DOCUMENT"
                   DISPLAY "end [" XML-TEXT "] " TEXT-LENGTH
                   MOVE XML-TEXT TO WORK-AREA
                   DISPLAY "moved [" WORK-AREA "]"
               WHEN OTHER
                   DISPLAY XML-EVENT "[" XML-TEXT "]"
           END-EVALUATE.

       SHOW-NATIONAL.
           IF XML-EVENT = "CONTENT-NATIONAL-CHARACTER"
               MOVE FUNCTION LENGTH (XML-NTEXT) TO TEXT-LENGTH
               MOVE FUNCTION LENGTH (XML-TEXT) TO L-COUNT
               DISPLAY "national character, length " TEXT-LENGTH
                       ", text length " L-COUNT
           END-IF.

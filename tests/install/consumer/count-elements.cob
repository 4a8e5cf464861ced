      *----------------------------------------------------------------
      * count-elements: an XML PARSE statement, compiled with
      * cblxml-cobc, that counts the elements of a small order held in
      * WORKING-STORAGE and prints the count and the last element's
      * name.  Exit status 1 after ON EXCEPTION.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. count-elements.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  ORDER-DOCUMENT           PIC X(64) VALUE
           '<order id="7"><item>ink</item><item>paper</item></order>'.
       01  ELEMENT-COUNT            PIC 9(4) VALUE 0.
       01  LAST-ELEMENT             PIC X(20) VALUE SPACES.
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE ORDER-DOCUMENT(1:56)
               PROCESSING PROCEDURE COUNT-ELEMENT
               ON EXCEPTION
                   DISPLAY "exception " XML-CODE
                   MOVE 1 TO RETURN-CODE
               NOT ON EXCEPTION
                   DISPLAY "elements: " ELEMENT-COUNT
                   DISPLAY "last: " LAST-ELEMENT
           END-XML
           STOP RUN.

       COUNT-ELEMENT.
           IF XML-EVENT = "START-OF-ELEMENT"
               ADD 1 TO ELEMENT-COUNT
               MOVE XML-TEXT TO LAST-ELEMENT
           END-IF.

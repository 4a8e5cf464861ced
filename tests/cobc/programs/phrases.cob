      *----------------------------------------------------------------
      * phrases: XML PARSE in every form and place IBM's compilers
      * accept: with and without each EXCEPTION phrase, ended by
      * END-XML, by the period and by the statement that holds it,
      * inside IF, ELSE, EVALUATE and an inline PERFORM, on subscripted
      * items, with THRU, a section, a qualified paragraph, in lower
      * case, and one in the ON EXCEPTION phrase of another.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. phrases.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  GOOD-DOCUMENT            PIC X(9) VALUE "<a>x</a> ".
       01  BAD-DOCUMENT             PIC X(8) VALUE "<a>x</b>".
       01  DOCUMENTS.
           05  DOCUMENT-ENTRY       PIC X(12) OCCURS 2.
       01  EVENT-COUNT              PIC 99 VALUE 0.
       01  CASE-NUMBER              PIC 9 VALUE 0.
       01  ENTRY-INDEX              PIC 9 VALUE 0.
       01  SWITCH                   PIC X VALUE "Y".
       01  CODE-SHOWN               PIC -(5)9.
       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       START-HERE.
      *    1. No phrase, ended by END-XML.
           XML PARSE GOOD-DOCUMENT PROCESSING PROCEDURE COUNT-EVENT
           END-XML
           DISPLAY "1 events " EVENT-COUNT " last " XML-EVENT
      *    2. PROCEDURE IS, ON EXCEPTION only, ended by the period.
           MOVE 0 TO EVENT-COUNT
           XML PARSE BAD-DOCUMENT PROCESSING PROCEDURE IS COUNT-EVENT
               ON EXCEPTION
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY "2 exception " CODE-SHOWN " after "
                           EVENT-COUNT " events".
      *    3. In IF: EXCEPTION and NOT EXCEPTION without ON, the last
      *       phrase ended by ELSE.
           MOVE 0 TO EVENT-COUNT
           IF SWITCH = "Y"
               XML PARSE GOOD-DOCUMENT PROCESSING PROCEDURE COUNT-EVENT
                   EXCEPTION DISPLAY "3 exception"
                   NOT EXCEPTION DISPLAY "3 no exception " EVENT-COUNT
           ELSE
               DISPLAY "3 wrong branch"
           END-IF
      *    4. In ELSE, no phrase, ended by END-IF.
           IF SWITCH = "N"
               DISPLAY "4 wrong branch"
           ELSE
               XML PARSE BAD-DOCUMENT PROCESSING PROCEDURE COUNT-EVENT
           END-IF
           MOVE XML-CODE TO CODE-SHOWN
           DISPLAY "4 last " XML-EVENT CODE-SHOWN
      *    5. In EVALUATE: NOT ON EXCEPTION only, ended by WHEN; the
      *       next WHEN holds one ended by END-EVALUATE.
           PERFORM VARYING CASE-NUMBER FROM 1 BY 1 UNTIL CASE-NUMBER > 2
               MOVE 0 TO EVENT-COUNT
               EVALUATE CASE-NUMBER
                   WHEN 1
                       XML PARSE GOOD-DOCUMENT
                           PROCESSING PROCEDURE COUNT-EVENT
                           NOT ON EXCEPTION
                               DISPLAY "5 when 1: " EVENT-COUNT
                   WHEN OTHER
                       XML PARSE BAD-DOCUMENT
                           PROCESSING PROCEDURE COUNT-EVENT
                           ON EXCEPTION
                               DISPLAY "5 when other: " EVENT-COUNT
               END-EVALUATE
           END-PERFORM
      *    6. In an inline PERFORM, subscripted items, THRU, ended by
      *       END-PERFORM.
           MOVE "<b/>" TO DOCUMENT-ENTRY (1)
           MOVE "<c>y</c>" TO DOCUMENT-ENTRY (2)
           PERFORM VARYING ENTRY-INDEX FROM 1 BY 1
                   UNTIL ENTRY-INDEX > 2
               XML PARSE DOCUMENT-ENTRY (ENTRY-INDEX)
                   PROCESSING PROCEDURE FIRST-PART THROUGH LAST-PART
                   NOT ON EXCEPTION DISPLAY "6 document " ENTRY-INDEX
           END-PERFORM
      *    7. A section; a paragraph qualified by its section, THRU.
           XML PARSE GOOD-DOCUMENT PROCESSING PROCEDURE EVENT-SECTION
               NOT ON EXCEPTION DISPLAY "7 section done"
           END-XML
           MOVE 0 TO EVENT-COUNT
           XML PARSE GOOD-DOCUMENT
               PROCESSING PROCEDURE COUNT-EVENT OF HANDLERS
                   THRU COUNT-EVENT IN HANDLERS
               NOT ON EXCEPTION DISPLAY "7 qualified " EVENT-COUNT
           END-XML
      *    8. Lower and mixed case.
           move 0 to event-count
           xml parse good-document processing procedure count-event
               on exception display "8 exception"
               not on exception display "8 " event-count " " xml-event
           end-xml
      *    9. An XML PARSE in the ON EXCEPTION phrase of another.
           XML PARSE BAD-DOCUMENT PROCESSING PROCEDURE COUNT-EVENT
               ON EXCEPTION
                   MOVE 0 TO EVENT-COUNT
                   XML PARSE GOOD-DOCUMENT
                       PROCESSING PROCEDURE COUNT-EVENT
                       NOT ON EXCEPTION
                           DISPLAY "9 inner " EVENT-COUNT
                   END-XML
                   DISPLAY "9 outer exception"
               NOT ON EXCEPTION
                   DISPLAY "9 wrong branch"
           END-XML
           STOP RUN.

       HANDLERS SECTION.
       COUNT-EVENT.
           ADD 1 TO EVENT-COUNT.
       FIRST-PART.
           IF XML-EVENT = "START-OF-ELEMENT"
               DISPLAY "6 first part: element " XML-TEXT
           END-IF.
       MIDDLE-PART.
           IF XML-EVENT = "CONTENT-CHARACTERS"
               DISPLAY "6 middle part: content " XML-TEXT
           END-IF.
       LAST-PART.
           IF XML-EVENT = "END-OF-DOCUMENT"
               DISPLAY "6 last part: end"
           END-IF.

       EVENT-SECTION SECTION.
       SECTION-FIRST.
           IF XML-EVENT = "START-OF-DOCUMENT"
               DISPLAY "7 section, first paragraph: " XML-TEXT
           END-IF.
       SECTION-SECOND.
           IF XML-EVENT = "END-OF-DOCUMENT"
               DISPLAY "7 section, second paragraph: end"
           END-IF.

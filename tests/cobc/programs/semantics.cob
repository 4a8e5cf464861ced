      *----------------------------------------------------------------
      * semantics: what ends a parse and which phrase follows.
      *   1. XML-CODE set to -1 on a normal event: no further event,
      *      ON EXCEPTION, XML-CODE stays -1; the next parse of the
      *      same item starts afresh.
      *   2. An EXCEPTION event ends the parse when the procedure
      *      returns, even if it sets XML-CODE to 0: ON EXCEPTION,
      *      XML-CODE keeps the exception code; an undeclared entity
      *      gives UNKNOWN-REFERENCE-IN-CONTENT and then EXCEPTION 161.
      *   3. XML-CODE -1 on END-OF-DOCUMENT: ON EXCEPTION too.
      *   4. A whole parse: NOT ON EXCEPTION with XML-CODE 0, and
      *      RETURN-CODE as it was before the statement, while the
      *      procedure's own change of it stays.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. semantics.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  ORDERS-DOCUMENT          PIC X(60) VALUE
           "<orders><order>1</order><stop/><order>2</order></orders>".
       01  ENTITY-DOCUMENT          PIC X(40) VALUE
           "<a>one &undeclared; two</a>".
       01  STOP-AT                  PIC X(30).
       01  CODE-SHOWN               PIC -(5)9.
       01  RETURN-CODE-SHOWN        PIC -(5)9.
       01  CASE-NUMBER              PIC 9.
       PROCEDURE DIVISION.
       MAIN-LINE.
           MOVE 1 TO CASE-NUMBER
           MOVE "stop" TO STOP-AT
           PERFORM PARSE-ORDERS
           MOVE SPACES TO STOP-AT
           PERFORM PARSE-ORDERS

           MOVE 2 TO CASE-NUMBER
           XML PARSE ENTITY-DOCUMENT PROCESSING PROCEDURE SHOW-EVENT
               ON EXCEPTION
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY "2 ON EXCEPTION, XML-CODE " CODE-SHOWN
               NOT ON EXCEPTION
                   DISPLAY "2 NOT ON EXCEPTION"
           END-XML

           MOVE 3 TO CASE-NUMBER
           MOVE "END-OF-DOCUMENT" TO STOP-AT
           PERFORM PARSE-ORDERS

           MOVE 4 TO CASE-NUMBER
           MOVE SPACES TO STOP-AT
           MOVE 42 TO RETURN-CODE
           PERFORM PARSE-ORDERS
           MOVE RETURN-CODE TO RETURN-CODE-SHOWN
           DISPLAY "4 RETURN-CODE after the statement "
                   RETURN-CODE-SHOWN
           MOVE 5 TO CASE-NUMBER
           PERFORM PARSE-ORDERS
           MOVE RETURN-CODE TO RETURN-CODE-SHOWN
           DISPLAY "5 RETURN-CODE set by the procedure "
                   RETURN-CODE-SHOWN
           MOVE 0 TO RETURN-CODE
           STOP RUN.

       PARSE-ORDERS.
           XML PARSE ORDERS-DOCUMENT PROCESSING PROCEDURE SHOW-EVENT
               ON EXCEPTION
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY CASE-NUMBER " ON EXCEPTION, XML-CODE "
                           CODE-SHOWN
               NOT ON EXCEPTION
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY CASE-NUMBER " NOT ON EXCEPTION, XML-CODE "
                           CODE-SHOWN
           END-XML.

       SHOW-EVENT.
           MOVE XML-CODE TO CODE-SHOWN
           DISPLAY CASE-NUMBER " " XML-EVENT CODE-SHOWN
                   " [" XML-TEXT "]"
           EVALUATE TRUE
               WHEN XML-EVENT = "EXCEPTION"
                   MOVE 0 TO XML-CODE
               WHEN XML-TEXT = STOP-AT AND STOP-AT NOT = SPACES
                   MOVE -1 TO XML-CODE
               WHEN XML-EVENT = STOP-AT
                   MOVE -1 TO XML-CODE
               WHEN CASE-NUMBER = 5 AND XML-EVENT = "END-OF-DOCUMENT"
                   MOVE 7 TO RETURN-CODE
           END-EVALUATE.

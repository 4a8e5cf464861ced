      * PARSE-XMLPARSE-DOCUMENT: a whole XML PARSE of the document that
      * XMLPARSE-DOCUMENT-POINTER and XMLPARSE-DOCUMENT-LENGTH
      * designate, in the mode of XMLPARSE-FLAGS, as a compiled XML
      * PARSE statement runs it: one call per event, each followed by
      * the program's processing procedure, PROCESS-XMLPARSE-EVENT,
      * then the release call.  Name the program's own paragraph with
      *
      *   COPY "xmlparse-parse-loop.cpy"
      *        REPLACING ==PROCESS-XMLPARSE-EVENT== BY ==SHOW-EVENT==.
      *
      * Before each performance the texts of xmlparse-text.cpy are
      * addressed: XMLPARSE-TEXT, and XMLPARSE-NTEXT with its byte view
      * XMLPARSE-NTEXT-BYTES, all at the event's text (none when
      * XMLPARSE-TEXT-POINTER is NULL).
      *
      * Needs xmlparse-calls.cpy in the PROCEDURE DIVISION and
      * xmlparse-text.cpy in the LINKAGE SECTION too.
       PARSE-XMLPARSE-DOCUMENT.
           PERFORM WITH TEST AFTER
                   UNTIL XMLPARSE-HANDLE = NULL
               PERFORM NEXT-XMLPARSE-EVENT
               IF XMLPARSE-TEXT-POINTER NOT = NULL
                   SET ADDRESS OF XMLPARSE-TEXT TO XMLPARSE-TEXT-POINTER
                   SET ADDRESS OF XMLPARSE-NTEXT
                       TO XMLPARSE-TEXT-POINTER
               END-IF
               PERFORM PROCESS-XMLPARSE-EVENT
           END-PERFORM
           PERFORM RELEASE-XMLPARSE.

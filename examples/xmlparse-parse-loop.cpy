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
      * Needs xmlparse-calls.cpy in the PROCEDURE DIVISION too.
       PARSE-XMLPARSE-DOCUMENT.
           PERFORM WITH TEST AFTER
                   UNTIL XMLPARSE-HANDLE = NULL
               PERFORM NEXT-XMLPARSE-EVENT
               PERFORM PROCESS-XMLPARSE-EVENT
           END-PERFORM
           PERFORM RELEASE-XMLPARSE.

      * The two calls of an XML PARSE through CBL_XMLPARSE_INTERFACE,
      * on the registers of xmlparse-registers.cpy (WORKING-STORAGE).
      *
      * NEXT-XMLPARSE-EVENT: one call; the registers hold the next
      * event.  The first call parses the document that
      * XMLPARSE-DOCUMENT-POINTER and XMLPARSE-DOCUMENT-LENGTH
      * designate, in the mode of XMLPARSE-FLAGS; XMLPARSE-HANDLE is
      * NULL again after the last event.
       NEXT-XMLPARSE-EVENT.
           CALL "CBL_XMLPARSE_INTERFACE" USING
                XMLPARSE-HANDLE XMLPARSE-DOCUMENT-POINTER
                XMLPARSE-TEXT-POINTER XMLPARSE-DOCUMENT-LENGTH
                XMLPARSE-TEXT-LENGTH XMLPARSE-CODE XMLPARSE-EVENT
                XMLPARSE-FLAGS.

      * RELEASE-XMLPARSE: the release call (XML-CODE and XML-EVENT
      * OMITTED).  Frees the last text, and every event still queued
      * when the program stops taking events early; afterwards the
      * handle is NULL and a new parse may begin.
       RELEASE-XMLPARSE.
           CALL "CBL_XMLPARSE_INTERFACE" USING
                XMLPARSE-HANDLE XMLPARSE-DOCUMENT-POINTER
                XMLPARSE-TEXT-POINTER XMLPARSE-DOCUMENT-LENGTH
                XMLPARSE-TEXT-LENGTH OMITTED OMITTED XMLPARSE-FLAGS.

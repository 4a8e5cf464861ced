      * READ-DOCUMENT: the paragraph of examples/document-file-read.cpy
      * on the names of read-document-data.cpy, after taking the file's
      * name from the command line.
       READ-DOCUMENT-NAMED.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           PERFORM READ-DOCUMENT.
       COPY "document-file-read.cpy"
            REPLACING ==XMLPARSE-DOCUMENT-POINTER==
                      BY ==DOCUMENT-POINTER==
                      ==XMLPARSE-DOCUMENT-LENGTH==
                      BY ==DOCUMENT-LENGTH==.

      *----------------------------------------------------------------
      * The exception codes of XML PARSE: the values of XMLPARSE-CODE
      * (XML-CODE) with the "EXCEPTION" event, as 78-level names.  Copy
      * into WORKING-STORAGE and test them after an "EXCEPTION":
      *   IF XMLPARSE-CODE = XMLPARSE-MISMATCHED-END-TAG ...
      * Written from the library's table of codes
      * (src/parser/exception_codes.def); a test keeps the two equal.
      *----------------------------------------------------------------
      *    a character that is not an XML character where markup or the
      *    root element was expected
       78  XMLPARSE-INVALID-CHARACTER-OUTSIDE-MARKUP VALUE 1.
      *    after the root element, something other than a comment, a
      *    processing instruction or white space
       78  XMLPARSE-CONTENT-AFTER-ROOT-ELEMENT VALUE 2.
      *    an attribute name given twice in one start tag
       78  XMLPARSE-DUPLICATE-ATTRIBUTE VALUE 3.
      *    a "<" inside an attribute value
       78  XMLPARSE-LESS-THAN-IN-ATTRIBUTE-VALUE VALUE 4.
      *    an end tag whose name is not that of the open element
       78  XMLPARSE-MISMATCHED-END-TAG VALUE 5.
      *    a character that is not an XML character in character data
       78  XMLPARSE-INVALID-CHARACTER-IN-CONTENT VALUE 6.
      *    "]]>" in character data
       78  XMLPARSE-CDATA-END-IN-CONTENT VALUE 8.
      *    a character that is not an XML character in a comment
       78  XMLPARSE-INVALID-CHARACTER-IN-COMMENT VALUE 9.
      *    "--" inside a comment
       78  XMLPARSE-DOUBLE-HYPHEN-IN-COMMENT VALUE 10.
      *    a character that is not an XML character in a processing
      *    instruction
       78  XMLPARSE-INVALID-CHARACTER-IN-PROCESSING-INSTRUCTION
                                     VALUE 11.
      *    a processing instruction named "xml" that is not the XML
      *    declaration at the start
       78  XMLPARSE-MISPLACED-XML-DECLARATION VALUE 12.
      *    a malformed "&#x" character reference
       78  XMLPARSE-BAD-HEXADECIMAL-CHARACTER-REFERENCE VALUE 13.
      *    a malformed "&#" character reference
       78  XMLPARSE-BAD-DECIMAL-CHARACTER-REFERENCE VALUE 14.
      *    an encoding name in the XML declaration that does not start
      *    with a letter
       78  XMLPARSE-BAD-ENCODING-NAME VALUE 15.
      *    a character reference to a character that is not an XML
      *    character
       78  XMLPARSE-REFERENCE-TO-INVALID-CHARACTER VALUE 16.
      *    a character that is not an XML character inside an entity
      *    reference
       78  XMLPARSE-INVALID-CHARACTER-IN-ENTITY-REFERENCE VALUE 17.
      *    a character that is not an XML character in an attribute
      *    value
       78  XMLPARSE-INVALID-CHARACTER-IN-ATTRIBUTE-VALUE VALUE 18.
      *    the document ends in the XML declaration after its version
      *    information
       78  XMLPARSE-END-AFTER-VERSION VALUE 101.
      *    the document has no root element
       78  XMLPARSE-NO-ROOT-ELEMENT VALUE 102.
      *    the document ends in the XML declaration before its version
      *    information
       78  XMLPARSE-END-BEFORE-VERSION VALUE 103.
      *    the document ends after "version" in the XML declaration,
      *    before its value
       78  XMLPARSE-END-AFTER-VERSION-KEYWORD VALUE 104.
      *    the document ends after "encoding" in the XML declaration,
      *    before its value
       78  XMLPARSE-END-AFTER-ENCODING-KEYWORD VALUE 106.
      *    the document ends after "standalone" in the XML declaration,
      *    before its value
       78  XMLPARSE-END-AFTER-STANDALONE-KEYWORD VALUE 108.
      *    the document ends after an attribute name, before its "="
       78  XMLPARSE-END-AFTER-ATTRIBUTE-NAME VALUE 109.
      *    the document ends before or inside an attribute value
       78  XMLPARSE-END-IN-ATTRIBUTE-VALUE VALUE 110.
      *    the document ends inside a reference in an attribute value
       78  XMLPARSE-END-IN-REFERENCE-IN-ATTRIBUTE-VALUE VALUE 111.
      *    the document ends after the "/" of an empty-element tag
       78  XMLPARSE-END-AFTER-EMPTY-TAG-SLASH VALUE 112.
      *    the document ends inside the start tag of the root element
       78  XMLPARSE-END-IN-ROOT-START-TAG VALUE 113.
      *    the document ends inside a tag
       78  XMLPARSE-END-IN-TAG VALUE 114.
      *    the document ends with elements still open
       78  XMLPARSE-END-WITH-OPEN-ELEMENTS VALUE 115.
      *    the document ends inside a processing instruction
       78  XMLPARSE-END-IN-PROCESSING-INSTRUCTION VALUE 116.
      *    the document ends inside a comment
       78  XMLPARSE-END-IN-COMMENT VALUE 118.
      *    the document ends inside a CDATA section or its opening
       78  XMLPARSE-END-IN-CDATA-SECTION VALUE 119.
      *    the document ends inside a reference in character data
       78  XMLPARSE-END-IN-REFERENCE-IN-CONTENT VALUE 120.
      *    a second document type declaration; no document receives it,
      *    since the parser reports a second declaration first, as 159
       78  XMLPARSE-SECOND-DOCUMENT-TYPE-DECLARATION VALUE 123.
      *    a start tag of the root element without a valid element name
       78  XMLPARSE-BAD-ROOT-ELEMENT-NAME VALUE 124.
      *    a start tag whose first attribute has no valid name
       78  XMLPARSE-BAD-FIRST-ATTRIBUTE-NAME VALUE 125.
      *    a character that is not an XML character inside a tag
       78  XMLPARSE-INVALID-CHARACTER-IN-TAG VALUE 126.
      *    an attribute name not followed by "="
       78  XMLPARSE-MISSING-EQUALS-AFTER-ATTRIBUTE-NAME VALUE 127.
      *    an attribute value that is not in quotes
       78  XMLPARSE-UNQUOTED-ATTRIBUTE-VALUE VALUE 128.
      *    an attribute after the first of a start tag without a valid
      *    name
       78  XMLPARSE-BAD-LATER-ATTRIBUTE-NAME VALUE 130.
      *    a character that is not an XML character where "=" should
      *    follow an attribute name
       78  XMLPARSE-INVALID-CHARACTER-AFTER-ATTRIBUTE-NAME VALUE 131.
      *    a "/" in a start tag that is not followed by ">"
       78  XMLPARSE-SLASH-NOT-ENDING-TAG VALUE 132.
      *    an end tag without a valid element name
       78  XMLPARSE-BAD-END-TAG-NAME VALUE 133.
      *    an end tag not closed by ">"
       78  XMLPARSE-UNCLOSED-END-TAG VALUE 134.
      *    a start tag below the root element without a valid element
      *    name
       78  XMLPARSE-BAD-ELEMENT-NAME VALUE 135.
      *    a processing instruction without a valid target name
       78  XMLPARSE-BAD-PROCESSING-INSTRUCTION-TARGET VALUE 138.
      *    a processing instruction cut off by a character that is not
      *    an XML character
       78  XMLPARSE-INVALID-CHARACTER-ENDING-PROCESSING-INSTRUCTION
                                     VALUE 139.
      *    a processing instruction not closed by "?>"
       78  XMLPARSE-UNCLOSED-PROCESSING-INSTRUCTION VALUE 140.
      *    a character that is not an XML character where an entity name
      *    should follow "&"
       78  XMLPARSE-INVALID-CHARACTER-AFTER-AMPERSAND VALUE 141.
      *    an XML declaration without version information
       78  XMLPARSE-MISSING-VERSION VALUE 142.
      *    "version" in the XML declaration not followed by "="
       78  XMLPARSE-MISSING-EQUALS-AFTER-VERSION VALUE 143.
      *    a version value in the XML declaration that is not in quotes
       78  XMLPARSE-UNQUOTED-VERSION VALUE 144.
      *    an XML version that the parser does not support
       78  XMLPARSE-UNSUPPORTED-VERSION VALUE 145.
      *    no white space after the version information of the XML
      *    declaration
       78  XMLPARSE-MISSING-SPACE-AFTER-VERSION VALUE 146.
      *    after the version information of the XML declaration, neither
      *    a declaration nor its end
       78  XMLPARSE-BAD-TEXT-AFTER-VERSION VALUE 147.
      *    "encoding" in the XML declaration not followed by "="
       78  XMLPARSE-MISSING-EQUALS-AFTER-ENCODING VALUE 148.
      *    an encoding name in the XML declaration that is not in quotes
       78  XMLPARSE-UNQUOTED-ENCODING VALUE 149.
      *    a declared encoding that no converter is known for
       78  XMLPARSE-UNSUPPORTED-ENCODING VALUE 150.
      *    no white space after the encoding declaration
       78  XMLPARSE-MISSING-SPACE-AFTER-ENCODING VALUE 151.
      *    after the encoding declaration, neither the standalone
      *    declaration nor the end
       78  XMLPARSE-BAD-TEXT-AFTER-ENCODING VALUE 152.
      *    "standalone" in the XML declaration not followed by "="
       78  XMLPARSE-MISSING-EQUALS-AFTER-STANDALONE VALUE 153.
      *    a standalone value in the XML declaration that is not in
      *    quotes
       78  XMLPARSE-UNQUOTED-STANDALONE VALUE 154.
      *    a standalone value other than "yes" or "no"
       78  XMLPARSE-BAD-STANDALONE-VALUE VALUE 155.
      *    no white space after the standalone declaration
       78  XMLPARSE-MISSING-SPACE-AFTER-STANDALONE VALUE 157.
      *    an XML declaration that is malformed or not closed by "?>"
       78  XMLPARSE-BAD-XML-DECLARATION VALUE 158.
      *    a document type declaration after the root element, or a
      *    second one
       78  XMLPARSE-MISPLACED-DOCUMENT-TYPE-DECLARATION VALUE 159.
      *    an element after the end of the root element
       78  XMLPARSE-ELEMENT-AFTER-ROOT-ELEMENT VALUE 160.
      *    a reference to an undeclared entity in character data
       78  XMLPARSE-UNDECLARED-ENTITY-IN-CONTENT VALUE 161.
      *    a reference to an undeclared entity in an attribute value
       78  XMLPARSE-UNDECLARED-ENTITY-IN-ATTRIBUTE-VALUE VALUE 162.
      *    every report that no more specific code covers
       78  XMLPARSE-GENERIC VALUE 201.
      *    a native program given an EBCDIC document that does not
      *    declare its encoding
       78  XMLPARSE-EBCDIC-DOCUMENT-IN-NATIVE-PROGRAM VALUE 300.
      *    an EBCDIC program given an ASCII or UTF-8 document that does
      *    not declare its encoding
       78  XMLPARSE-SINGLE-BYTE-DOCUMENT-IN-EBCDIC-PROGRAM VALUE 306.
      *    an EBCDIC program given a UTF-16 document that does not
      *    declare its encoding
       78  XMLPARSE-UTF16-DOCUMENT-IN-EBCDIC-PROGRAM VALUE 310.

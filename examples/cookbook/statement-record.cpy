      * A bank statement shaped as an ISO 20022 camt.053 one: the
      * statement's id and account, then its entries, one at a time
      * (BOOKED-ENTRY does not repeat: each read or write moves one
      * entry).  Every element is in the statement's namespace, given
      * once on the record and continued over two lines.
       01 STATEMENT.                       *> XML Stmt
      *> XML NAMESPACE "urn:iso:std:iso:20022:tech:xsd:
      *> XML camt.053.001.02"
           05 STATEMENT-ID     PIC X(16).  *> XML Id
           05 ACCOUNT          PIC X(22).  *> XML Acct
           05 BOOKED-ENTRY.                *> XML Ntry
               10 AMOUNT.                  *> XML Amt
                   15 AMOUNT-CURRENCY PIC X(3). *> XML ATTRIBUTE Ccy
                   15 AMOUNT-VALUE PIC 9(7)V99.    *> XML TEXT
               10 DIRECTION    PIC X(4).   *> XML CdtDbtInd
               10 BOOKED       PIC X(10).  *> XML BookgDt
               10 ENTRY-INFO   PIC X(30).  *> XML AddtlNtryInf

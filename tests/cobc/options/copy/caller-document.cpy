       01  CALLER-DOCUMENT          PIC X(18)
                                    VALUE "<caller>c</caller>".

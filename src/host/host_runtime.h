/*
 * Host runtime services: what the COBOL runtime that loads the module
 * supplies (file streams, environment lookup, character-set conversion, the
 * process lock, the exception service), implemented over the C library.
 *
 * The interface below is the contract the rest of the library relies on;
 * see host_runtime.cpp and host_stream.cpp for the implementation.
 */
#ifndef CBLXML_HOST_HOST_RUNTIME_H
#define CBLXML_HOST_HOST_RUNTIME_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The process-wide lock around one-time initialisations. */
void CBL_THREAD_LOCK(void);
void CBL_THREAD_UNLOCK(void);

/* The program's character set (an iconv name): the host setting
 * CBLXML_PROGRAM_CHARSET, or the default.  Never null. */
const char *host_program_charset(void);
/* Nonzero when the program's character set is an EBCDIC code page. */
int host_program_charset_is_ebcdic(void);

#ifdef __cplusplus
}
#endif

#endif

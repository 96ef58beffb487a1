/* A library with a thread-local block of its own, loaded at run time by the leak-check test: glibc
   gives each thread its block from malloc when the thread first touches it. */
__thread char marevo_tls_bytes[16];

char *marevo_tls_block(void) { return marevo_tls_bytes; }

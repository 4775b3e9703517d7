/* Preloaded into the sanitized test runs only (scripts/test-asan). The GL driver and the
 * desktop bus library are unloaded with dlclose before the leak check runs at exit, and a leak
 * in an unloaded library has no name the suppressions could match. Keeping every library
 * loaded lets LeakSanitizer name the library that leaked, so lsan.supp can list exactly
 * those outside libraries. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}

/* A host built against the installed module: it includes the installed C header and calls
   the exports, either linked against the module or, with R101_MODULE_FILE defined, after
   loading that file with dlopen as the suite's host does. Exit status 0 when the module
   answered as its interface says: a connection text without a database fails with a text,
   and LibExit succeeds. */
#include <r101exports.h>

#include <stdio.h>
#include <string.h>
#ifdef R101_MODULE_FILE
#include <dlfcn.h>
#endif

int main(void)
{
#ifdef R101_MODULE_FILE
    void *module = dlopen(R101_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        fprintf(stderr, "cannot load %s: %s\n", R101_MODULE_FILE, dlerror());
        return 1;
    }
    R101_DBSyncXE_Fn dbSync = (R101_DBSyncXE_Fn)dlsym(module, "DBSyncXE");
    R101_LibExit_Fn libExit = (R101_LibExit_Fn)dlsym(module, "LibExit");
    R101_LastError_Fn lastError = (R101_LastError_Fn)dlsym(module, "R101_LastError");
    if (!dbSync || !libExit || !lastError) {
        fprintf(stderr, "an export is missing from %s\n", R101_MODULE_FILE);
        return 1;
    }
#else
    R101_DBSyncXE_Fn dbSync = DBSyncXE;
    R101_LibExit_Fn libExit = LibExit;
    R101_LastError_Fn lastError = R101_LastError;
#endif

    dbSync(0, 0, "");
    char error[512];
    snprintf(error, sizeof error, "%s", lastError());
    if (strstr(error, "no database given") == NULL) {
        fprintf(stderr, "DBSyncXE without a database: unexpected error text \"%s\"\n", error);
        return 1;
    }
    libExit();
    if (lastError()[0] != '\0') {
        fprintf(stderr, "LibExit failed: %s\n", lastError());
        return 1;
    }
#ifdef R101_MODULE_FILE
    dlclose(module);
#endif
    printf("module answered: %s\n", error);
    return 0;
}

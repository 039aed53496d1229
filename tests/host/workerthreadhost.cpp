/* A host without Qt, written in plain C (built with the project's C++ compiler), that loads the module on a worker
   thread and makes every call there: DBSyncXE, SetEmpresa, a non-modal report window,
   LibExit, unload. argv[1] is the module file, argv[2] the connection text. It prints each
   export's outcome ("DBSyncXE: <last error>") and exits 0 when it got through. */
#include "host/r101exports.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>

static const char *g_module;
static const char *g_params;
static int g_status = 1;

static void *worker(void *)
{
    void *module = dlopen(g_module, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        fprintf(stderr, "cannot load %s: %s\n", g_module, dlerror());
        return NULL;
    }
    R101_DBSyncXE_Fn dbSync = (R101_DBSyncXE_Fn)dlsym(module, "DBSyncXE");
    R101_SetEmpresa_Fn setEmpresa = (R101_SetEmpresa_Fn)dlsym(module, "SetEmpresa");
    R101_ReportExport_Fn report = (R101_ReportExport_Fn)dlsym(module, "Ex_F_RResumoDesclassificacoesRastreabilidade");
    R101_LibExit_Fn libExit = (R101_LibExit_Fn)dlsym(module, "LibExit");
    R101_LastError_Fn lastError = (R101_LastError_Fn)dlsym(module, "R101_LastError");
    if (!dbSync || !setEmpresa || !report || !libExit || !lastError) {
        fprintf(stderr, "an export is missing from %s\n", g_module);
        return NULL;
    }
    dbSync(0, 0, g_params);
    printf("DBSyncXE: %s\n", lastError());
    setEmpresa(1);
    printf("SetEmpresa: %s\n", lastError());
    report(0, 0);
    printf("Ex_F_RResumoDesclassificacoesRastreabilidade: %s\n", lastError());
    libExit();
    printf("LibExit: %s\n", lastError());
    fflush(stdout);
    dlclose(module);
    g_status = 0;
    return NULL;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: workerthreadhost MODULE CONNECTION_TEXT\n");
        return 2;
    }
    g_module = argv[1];
    g_params = argv[2];
    pthread_t thread;
    if (pthread_create(&thread, NULL, worker, NULL) != 0)
        return 1;
    pthread_join(thread, NULL);
    return g_status;
}

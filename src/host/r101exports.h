#pragma once

/*
 * The module's binary interface: four C exports with the suite's register calling convention,
 * plus R101_LastError, the text of the last export's failure.
 *
 * Calling convention (R101_REGISTER):
 *  - 32-bit x86 with GCC or Clang: regparm(3), so the first three 32-bit arguments travel in
 *    EAX, EDX and ECX, in that order, as the host's register convention passes them.
 *    SetEmpresa takes its one 64-bit floating-point argument on the stack and removes those
 *    8 bytes itself (R101_REGISTER_CALLEE_POPS adds stdcall); the others have no stack
 *    arguments, so nothing is removed. On Windows the stdcall export must be linked
 *    undecorated (r101.def) so the host finds it as "SetEmpresa".
 *    Checked with gcc -m32: DBSyncXE reads the text from ECX, the report export its flag
 *    from DL, and SetEmpresa returns with "ret 8"; a caller through R101_SetEmpresa_Fn pushes
 *    the 8 bytes and leaves their removal to the export.
 *    The convention promises the callee only 4-byte stack alignment, while this module and
 *    the Qt it calls are compiled for the System V i386 ABI's 16 bytes (SSE spills with
 *    movaps): every export realigns the stack on entry (force_align_arg_pointer).
 *    scripts/check-i686.sh calls each export at ESP % 16 = 0, 4, 8 and 12.
 *  - 64-bit targets have a single calling convention; the macros expand to nothing.
 *
 * Errors: no C++ exception leaves an export. A failure is kept as text (UTF-8) for
 * R101_LastError, which returns "" when the last export call succeeded; on Windows the
 * failure is also raised as a structured exception with the code R101_EXCEPTION_CODE and the
 * text's address as its single argument.
 *
 * Threads: every export but R101_LastError must be called on the thread that loaded the
 * module (the thread of the application object); called from another thread it fails with
 * "<export> must be called from the thread that loaded the module" and touches nothing. The
 * last error is kept per thread, so R101_LastError tells each thread its own outcome.
 */

#include <stdint.h>

#if defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
#  define R101_REGISTER __attribute__((regparm(3), force_align_arg_pointer))
#  define R101_REGISTER_CALLEE_POPS __attribute__((regparm(3), stdcall, force_align_arg_pointer))
#else
#  define R101_REGISTER
#  define R101_REGISTER_CALLEE_POPS
#endif

#if defined(R101_BUILDING_MODULE) && !defined(_WIN32)
#  define R101_EXPORT __attribute__((visibility("default")))
#else
/* On Windows the module's export table comes from r101.def alone: a dllexport here would add
   the stdcall export a second time under its decorated name, "SetEmpresa@8". */
#  define R101_EXPORT
#endif

/* Structured exception code of the module's failures on Windows ("R1" in the customer range). */
#define R101_EXCEPTION_CODE 0xE0523101u

#ifdef __cplusplus
extern "C" {
#endif

/* Hands over the connection parameter text (NAME=value lines) and connects. The first two
   arguments are not read. */
R101_EXPORT void R101_REGISTER DBSyncXE(int32_t unused1, int32_t unused2, const char *params);

/* Makes codigo_empresa the session's current company. */
R101_EXPORT void R101_REGISTER_CALLEE_POPS SetEmpresa(double codigo_empresa);

/* Opens a new report window; modal when the low byte of modal is nonzero. */
R101_EXPORT void R101_REGISTER Ex_F_RResumoDesclassificacoesRastreabilidade(int32_t unused, int32_t modal);

/* Releases everything the module created; only unloading may follow. */
R101_EXPORT void R101_REGISTER LibExit(void);

/* Text of the last export's failure on the calling thread (UTF-8), "" after a call that
   succeeded. Valid until that thread's next export call. */
R101_EXPORT const char *R101_REGISTER R101_LastError(void);

/* Pointer types a host uses after resolving the exports by name. */
typedef void (R101_REGISTER *R101_DBSyncXE_Fn)(int32_t, int32_t, const char *);
typedef void (R101_REGISTER_CALLEE_POPS *R101_SetEmpresa_Fn)(double);
typedef void (R101_REGISTER *R101_ReportExport_Fn)(int32_t, int32_t);
typedef void (R101_REGISTER *R101_LibExit_Fn)(void);
typedef const char *(R101_REGISTER *R101_LastError_Fn)(void);

#ifdef __cplusplus
}
#endif

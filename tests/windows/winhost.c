/*
 * A Windows host of r101.dll that uses the module the way the suite's host does:
 * LoadLibrary, the exports resolved by name and called through the register convention (the
 * first three 32-bit arguments in EAX, EDX and ECX, the callee removing its stack arguments),
 * failures caught as structured exceptions, FreeLibrary at the end.
 *
 * 32-bit x86 (the suite's host): every call goes through an assembly trampoline that puts the stack pointer at a chosen
 * alignment (ESP % 16 at the call instruction), loads marker values into the registers the
 * convention preserves (EBX, ESI, EDI, EBP) and records the stack pointer and those registers
 * after the return. The trampoline also registers an exception frame of its own (the frame a
 * compiler builds for __try; MinGW's C has no __try): the frame's handler takes the module's
 * structured exception, unwinds the frames above it and resumes after the call, where the
 * trampoline removes the frame again.
 *
 * 64-bit x86 (a build that runs under 64-bit Wine where 32-bit Wine cannot start): Windows x64
 * has one calling convention, so the exports are called through plain function pointers and
 * there is no alignment to vary; the structured exception is taken by a vectored handler that
 * jumps back to the call (MinGW's C has no __try, and x64 frames are unwound from tables).
 *
 * Usage:
 *   winhost full DLL DATABASE DAY OUTDIR   every export at ESP % 16 = 0, 4, 8 and 12; the report
 *                                           window non-modal and modal, its preview, screenshots
 *                                           OUTDIR/r101-window-wine.bmp, r101-preview-wine.bmp and
 *                                           r101-save-wine.bmp (the preview saving its PDF in Documents)
 *                                           (DAY: ddmmyyyy, typed into the window's date field)
 *   winhost exit DLL DATABASE ALIGN         DBSyncXE, then LibExit at ESP % 16 = ALIGN, unload
 * Prints one line per check ("ok" or "FAIL") and "N passed, M failed"; exit status 1 on a
 * failure.
 */

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shlobj.h>

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#if !defined(__i386__) && !defined(__x86_64__)
#error "winhost is an x86 Windows program"
#endif

#define R101_EXCEPTION_CODE 0xE0523101u

static int g_passed, g_failed;
static HMODULE g_module;

static void check(int ok, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    printf("%s  %s\n", ok ? "ok  " : "FAIL", text);
    fflush(stdout);
    if (ok)
        ++g_passed;
    else
        ++g_failed;
}

static const void *exportNamed(const char *name)
{
    FARPROC fn = GetProcAddress(g_module, name);
    if (!fn) {
        printf("FAIL  the module exports %s\n", name);
        exit(2);
    }
    return (const void *)fn;
}

#if defined(__i386__)

/* Offsets are used by the trampoline below. */
typedef struct RegCall {
    const void *fn;                /* 0 */
    uint32_t eax, edx, ecx;        /* 4, 8, 12 */
    const uint32_t *args;          /* 16: words copied to the stack, first at the lowest address */
    uint32_t nargs;                /* 20 */
    uint32_t align;                /* 24: ESP % 16 wanted at the call */
    uint32_t espAtCall;            /* 28 */
    uint32_t espAfter;             /* 32 */
    uint32_t ebx, esi, edi, ebp;   /* 36, 40, 44, 48: after the return */
    uint32_t result;               /* 52: EAX after the return */
    uint32_t caught;               /* 56: set by the handler: the module raised its exception */
    char message[512];             /* the exception's text (its single argument) */
} RegCall;

_Static_assert(offsetof(RegCall, caught) == 56, "offsets used by the trampoline");

/* Plain assembler names (no leading underscore): the trampoline refers to them. */
extern RegCall *g_call __asm__("r101_call");
extern const void *g_target __asm__("r101_target");
extern uint32_t g_frameEsp __asm__("r101_frame_esp");
extern uint32_t g_result __asm__("r101_result");
void regcallAsm(RegCall *call) __asm__("r101_regcall");
__attribute__((noreturn)) void resumeAfterCall(void) __asm__("r101_resume");
EXCEPTION_DISPOSITION __cdecl sehHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *context,
                                          void *dispatcher) __asm__("r101_seh_handler");

RegCall *g_call;
const void *g_target;
uint32_t g_frameEsp;
uint32_t g_result;

__asm__(
    "    .text\n"
    "    .globl r101_regcall\n"
    "r101_regcall:\n"
    "    pushl %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 20(%esp), %eax\n"
    "    movl %eax, r101_call\n"
    /* The exception frame: the handler, then the previous frame, linked from FS:[0]. */
    "    pushl $r101_seh_handler\n"
    "    pushl %fs:0\n"
    "    movl %esp, %fs:0\n"
    "    movl %esp, r101_frame_esp\n"
    "    movl (%eax), %ecx\n"
    "    movl %ecx, r101_target\n"
    "    movl %esp, %ecx\n"
    "    subl $512, %ecx\n"
    "    andl $-16, %ecx\n"
    "    addl 24(%eax), %ecx\n"
    "    movl %ecx, %esp\n"
    "    movl %ecx, 28(%eax)\n"
    "    movl 16(%eax), %esi\n"
    "    movl 20(%eax), %ecx\n"
    "    xorl %edx, %edx\n"
    "1:  cmpl %ecx, %edx\n"
    "    jae 2f\n"
    "    movl (%esi,%edx,4), %edi\n"
    "    movl %edi, (%esp,%edx,4)\n"
    "    incl %edx\n"
    "    jmp 1b\n"
    "2:  movl $0x5EB15EB1, %ebx\n"
    "    movl $0x5151A5A5, %esi\n"
    "    movl $0xD1D1C3C3, %edi\n"
    "    movl $0xBE0BE0BE, %ebp\n"
    "    movl 8(%eax), %edx\n"
    "    movl 12(%eax), %ecx\n"
    "    movl 4(%eax), %eax\n"
    "    call *r101_target\n"
    "    movl %eax, r101_result\n"
    "    movl r101_call, %eax\n"
    "    movl %esp, 32(%eax)\n"
    "    movl %ebx, 36(%eax)\n"
    "    movl %esi, 40(%eax)\n"
    "    movl %edi, 44(%eax)\n"
    "    movl %ebp, 48(%eax)\n"
    "    movl r101_result, %ecx\n"
    "    movl %ecx, 52(%eax)\n"
    "    movl r101_frame_esp, %esp\n"
    "r101_after_call:\n"
    "    popl %fs:0\n"
    "    addl $4, %esp\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebx\n"
    "    popl %ebp\n"
    "    ret\n"
    /* Where the handler continues once the frames above ours are unwound. */
    "    .globl r101_resume\n"
    "r101_resume:\n"
    "    movl r101_frame_esp, %esp\n"
    "    jmp r101_after_call\n");

/* The __except part: only the module's exception is taken; anything else goes on to the
   next frame (and ends the process as it would end the suite's host). */
EXCEPTION_DISPOSITION __cdecl sehHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *context,
                                          void *dispatcher)
{
    (void)context;
    (void)dispatcher;
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    if (record->ExceptionCode != R101_EXCEPTION_CODE)
        return ExceptionContinueSearch;
    g_call->caught = 1;
    g_call->message[0] = '\0';
    if (record->NumberParameters >= 1 && record->ExceptionInformation[0])
        snprintf(g_call->message, sizeof g_call->message, "%s", (const char *)record->ExceptionInformation[0]);
    RtlUnwind(frame, NULL, record, NULL);
    resumeAfterCall();
}

/* --- the calls --------------------------------------------------------------------------- */

/* Calls an export through the trampoline at ESP % 16 = align and checks the stack balance and
   the preserved registers (when it returned normally). */
static RegCall regcall(const char *name, uint32_t align, uint32_t eax, uint32_t edx, uint32_t ecx,
                       const uint32_t *args, uint32_t nargs, uint32_t poppedBytes)
{
    RegCall c;
    memset(&c, 0, sizeof c);
    c.fn = exportNamed(name);
    c.eax = eax;
    c.edx = edx;
    c.ecx = ecx;
    c.args = args;
    c.nargs = nargs;
    c.align = align;
    regcallAsm(&c);
    if (!c.caught) {
        check(c.espAtCall % 16 == align && c.espAfter == c.espAtCall + poppedBytes
                  && c.ebx == 0x5EB15EB1 && c.esi == 0x5151A5A5 && c.edi == 0xD1D1C3C3 && c.ebp == 0xBE0BE0BE,
              "%s at ESP %% 16 = %u: %u bytes popped (want %u), EBX ESI EDI EBP kept", name,
              c.espAtCall % 16, c.espAfter - c.espAtCall, poppedBytes);
    }
    return c;
}

static const char *lastError(uint32_t align)
{
    RegCall c = regcall("R101_LastError", align, 0x13131313, 0x14141414, 0x15151515, NULL, 0, 0);
    return c.result ? (const char *)(uintptr_t)c.result : "(null)";
}

static RegCall dbSync(uint32_t align, const char *text)
{
    /* The first two arguments are not read: markers that must not matter. */
    return regcall("DBSyncXE", align, 0xDEADBEEF, 0xCAFEBABE, (uint32_t)(uintptr_t)text, NULL, 0, 0);
}

static RegCall setEmpresa(uint32_t align, double code)
{
    uint32_t words[2];
    memcpy(words, &code, sizeof words);
    return regcall("SetEmpresa", align, 0x21212121, 0x22222222, 0x23232323, words, 2, 8);
}

static RegCall openReport(uint32_t align, uint32_t modal)
{
    return regcall("Ex_F_RResumoDesclassificacoesRastreabilidade", align, 0x31313131, modal, 0x33333333, NULL, 0, 0);
}

static RegCall libExit(uint32_t align)
{
    return regcall("LibExit", align, 0x41414141, 0x42424242, 0x43434343, NULL, 0, 0);
}

/* Every export at each of these stack alignments. */
static const uint32_t kAligns[] = {0, 4, 8, 12};
#define AT_ALIGN " at ESP %% 16 = %u"

#else /* __x86_64__ */

typedef struct RegCall {
    uint32_t caught;       /* the module raised its exception */
    uintptr_t result;      /* what the export returned (R101_LastError) */
    char message[512];     /* the exception's text (its single argument) */
} RegCall;

static RegCall *g_call;
static void *g_resume[5];  /* __builtin_setjmp's buffer: the call to come back to */

/* The __except part: only the module's exception is taken, and only during a call from here;
   anything else goes on (and ends the process as it would end the suite's host). */
static LONG CALLBACK moduleException(EXCEPTION_POINTERS *info)
{
    const EXCEPTION_RECORD *record = info->ExceptionRecord;
    if (record->ExceptionCode != R101_EXCEPTION_CODE || !g_call)
        return EXCEPTION_CONTINUE_SEARCH;
    g_call->caught = 1;
    g_call->message[0] = '\0';
    if (record->NumberParameters >= 1 && record->ExceptionInformation[0])
        snprintf(g_call->message, sizeof g_call->message, "%s", (const char *)record->ExceptionInformation[0]);
    __builtin_longjmp(g_resume, 1);
}

/* Runs call(fn, argument) with the handler armed. */
static RegCall guarded(void (*call)(const void *fn, const void *argument, RegCall *c), const char *name,
                       const void *argument)
{
    static PVOID handler;
    RegCall c;
    memset(&c, 0, sizeof c);
    if (!handler)
        handler = AddVectoredExceptionHandler(1, moduleException);
    const void *fn = exportNamed(name);
    g_call = &c;
    if (__builtin_setjmp(g_resume) == 0)
        call(fn, argument, &c);
    g_call = NULL;
    return c;
}

static void callLastError(const void *fn, const void *argument, RegCall *c)
{
    (void)argument;
    c->result = (uintptr_t)((const char *(*)(void))fn)();
}

static void callDbSync(const void *fn, const void *argument, RegCall *c)
{
    (void)c;
    /* The first two arguments are not read: markers that must not matter. */
    ((void (*)(int32_t, int32_t, const char *))fn)((int32_t)0xDEADBEEF, (int32_t)0xCAFEBABE, argument);
}

static void callSetEmpresa(const void *fn, const void *argument, RegCall *c)
{
    (void)c;
    ((void (*)(double))fn)(*(const double *)argument);
}

static void callReport(const void *fn, const void *argument, RegCall *c)
{
    (void)c;
    ((void (*)(int32_t, int32_t))fn)(0x31313131, *(const int32_t *)argument);
}

static void callLibExit(const void *fn, const void *argument, RegCall *c)
{
    (void)argument;
    (void)c;
    ((void (*)(void))fn)();
}

static const char *lastError(uint32_t align)
{
    (void)align;
    RegCall c = guarded(callLastError, "R101_LastError", NULL);
    return c.result ? (const char *)c.result : "(null)";
}

static RegCall dbSync(uint32_t align, const char *text)
{
    (void)align;
    return guarded(callDbSync, "DBSyncXE", text);
}

static RegCall setEmpresa(uint32_t align, double code)
{
    (void)align;
    return guarded(callSetEmpresa, "SetEmpresa", &code);
}

static RegCall openReport(uint32_t align, uint32_t modal)
{
    (void)align;
    const int32_t flag = (int32_t)modal;
    return guarded(callReport, "Ex_F_RResumoDesclassificacoesRastreabilidade", &flag);
}

static RegCall libExit(uint32_t align)
{
    (void)align;
    return guarded(callLibExit, "LibExit", NULL);
}

/* One calling convention: one alignment, the ABI's. */
static const uint32_t kAligns[] = {0};
#define AT_ALIGN "%.0u"

#endif
#define ALIGN_COUNT ((int)(sizeof kAligns / sizeof kAligns[0]))

/* A call that must succeed: no exception, R101_LastError "". */
static void expectSuccess(const char *what, RegCall c, uint32_t align)
{
    const char *error = lastError(align);
    check(!c.caught && error[0] == '\0', "%s succeeds%s%s%s", what, c.caught ? ": raised " : "",
          c.caught ? c.message : "", error[0] ? error : "");
}

/* A call that must fail: the structured exception taken by our frame, whose text is
   R101_LastError's and contains part. */
static void expectRaised(const char *what, RegCall c, uint32_t align, const char *part)
{
    const char *error = lastError(align);
    check(c.caught && strcmp(c.message, error) == 0 && strstr(error, part) != NULL,
          "%s raises 0x%08X" AT_ALIGN ", caught by the host: \"%s\"", what, R101_EXCEPTION_CODE, align,
          c.caught ? c.message : "(nothing raised)");
}

/* --- windows --------------------------------------------------------------------------- */

typedef struct Found {
    const wchar_t *title;
    int wholeTitle;   /* else a prefix */
    HWND hwnd;
} Found;

static BOOL CALLBACK findWindow(HWND hwnd, LPARAM param)
{
    Found *found = (Found *)param;
    DWORD pid = 0;
    wchar_t title[256];
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd))
        return TRUE;
    if (GetWindowTextW(hwnd, title, 256) > 0
        && (found->wholeTitle ? wcscmp(title, found->title) == 0
                              : wcsncmp(title, found->title, wcslen(found->title)) == 0)) {
        found->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

/* A visible top-level window of this process whose title starts with titlePrefix. */
static HWND visibleWindow(const wchar_t *titlePrefix)
{
    Found found = {titlePrefix, 0, NULL};
    EnumWindows(findWindow, (LPARAM)&found);
    return found.hwnd;
}

static HWND visibleWindowTitled(const wchar_t *title)
{
    Found found = {title, 1, NULL};
    EnumWindows(findWindow, (LPARAM)&found);
    return found.hwnd;
}

static int countWindows(const wchar_t *titlePrefix)
{
    int n = 0;
    HWND hwnd;
    while ((hwnd = visibleWindow(titlePrefix)) != NULL && n < 16) {
        ShowWindow(hwnd, SW_HIDE);   /* hidden so that the next search finds the next one */
        ++n;
    }
    return n;
}

static void pump(DWORD milliseconds)
{
    const DWORD end = GetTickCount() + milliseconds;
    MSG msg;
    while ((LONG)(end - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

/* The window's client area as the screen shows it, written as a 24-bit BMP: the frame is the
   window manager's (none on the virtual display, where it comes out black). */
static int screenshot(HWND hwnd, const char *path)
{
    RECT r;
    POINT origin = {0, 0};
    if (!GetClientRect(hwnd, &r) || !ClientToScreen(hwnd, &origin))
        return 0;
    OffsetRect(&r, origin.x, origin.y);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFOHEADER info;
    memset(&info, 0, sizeof info);
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    info.biSizeImage = stride * (DWORD)h;
    unsigned char *pixels = malloc(info.biSizeImage);
    int ok = pixels && GetDIBits(memory, bitmap, 0, (UINT)h, pixels, (BITMAPINFO *)&info, DIB_RGB_COLORS) == h;
    if (ok) {
        BITMAPFILEHEADER file;
        memset(&file, 0, sizeof file);
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof info;
        file.bfSize = file.bfOffBits + info.biSizeImage;
        FILE *f = fopen(path, "wb");
        ok = f && fwrite(&file, sizeof file, 1, f) == 1 && fwrite(&info, sizeof info, 1, f) == 1
             && fwrite(pixels, info.biSizeImage, 1, f) == 1;
        if (f && fclose(f) != 0)
            ok = 0;
    }
    free(pixels);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return ok;
}

/* Keys are posted to the window as the keyboard's messages would reach it (key down and key
   up, with the scan code Qt reads to translate the key): input injected with SendInput does not
   reach the windows under Wine without a window manager. The characters are not posted: the
   module's message loop, like every Windows loop, hands each key down to TranslateMessage, whose
   WM_CHAR Qt takes with the key; a posted one as well would type every character twice. A
   modifier (Ctrl, or Alt for a button's mnemonic) is held in the thread's keyboard state, which
   Qt and TranslateMessage read, until the next tick: posted messages are all handled before the
   next WM_TIMER. */
enum Modifier { NONE = 0, CTRL = VK_CONTROL, ALT = VK_MENU };
static enum Modifier g_held;

static void hold(enum Modifier modifier)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = state[VK_LCONTROL] = modifier == CTRL ? 0x80 : 0;
    state[VK_MENU] = state[VK_LMENU] = modifier == ALT ? 0x80 : 0;
    SetKeyboardState(state);
    g_held = modifier;
}

/* Presses a key, with a modifier held, in the window hwnd, brought to the front first. The key
   goes where the keyboard's would, to the control with the focus when it is a native child (in
   Windows' own dialogs; Qt's controls are drawn inside their top-level window). With Alt it
   comes as Windows sends it, a system key with the context bit (29) set. */
static void press(HWND window, WORD vk, enum Modifier modifier)
{
    SetForegroundWindow(window);
    HWND hwnd = GetFocus();
    if (!hwnd || (hwnd != window && !IsChild(window, hwnd)))
        hwnd = window;
    hold(modifier);
    const LPARAM bits = ((LPARAM)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16) | (modifier == ALT ? (LPARAM)1 << 29 : 0);
    PostMessageW(hwnd, modifier == ALT ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1 | bits);
    PostMessageW(hwnd, modifier == ALT ? WM_SYSKEYUP : WM_KEYUP, vk, 1 | bits | ((LPARAM)3 << 30));
}

#define REPORT_TITLE L"R101 - "
#define PREVIEW_TITLE L"Visualiza"
/* The module's message boxes carry the application's name, which is the loading program's:
   this host's, as the suite's host gives them its own. */
#define MESSAGE_TITLE L"winhost"
#define SAVE_TITLE L"Salvar relat\u00f3rio"   /* the preview's save dialog */
#define IMPOSSIBLE_DAY "31022026"

/* What the timer does while the modal report window runs its own message loop: the host's
   timer, dispatched by the module's loop, types the day, shows the preview, closes both. */
static struct {
    const char *day;      /* ddmmyyyy */
    const char *outDir;
    int step;
    int ticks;            /* ticks spent in the current step */
    int sawWindow, sawMessage, typedDay, windowShot, sawPreview, previewShot, sawSave, saveShot, closedPreview,
        sawPrintMessage, printShot, pressedExit;
} g_drive;

static void next(void)
{
    ++g_drive.step;
    g_drive.ticks = 0;
}

/* Types a day into the date field and leaves it with Tab, the field's commit. The window opens
   with the focus on its first control, the production line, and Tab from there enters the date
   field with its text selected: enterField then. A refused day leaves the focus in the field
   with its text selected, so the next day is typed straight over it. */
static void typeDay(HWND window, const char *digits, int enterField)
{
    if (enterField)
        press(window, VK_TAB, NONE);
    for (const char *c = digits; *c; ++c)
        press(window, (WORD)*c, NONE);
    press(window, VK_TAB, NONE);
}

/* A dialog over the window, titled title, once up for more than minTicks ticks: its picture
   (OUTDIR, shot.bmp), then Enter, and the next step. */
static void shootAndConfirm(const wchar_t *title, int minTicks, const char *shot, int *seen, int *shotTaken)
{
    char path[MAX_PATH];
    HWND dialog = visibleWindowTitled(title);
    if (!dialog || g_drive.ticks <= minTicks)
        return;
    *seen = 1;
    snprintf(path, sizeof path, "%s\\%s.bmp", g_drive.outDir, shot);
    *shotTaken = screenshot(dialog, path);
    press(dialog, VK_RETURN, NONE);
    next();
}

static void CALLBACK driveModal(HWND unused, UINT msg, UINT_PTR id, DWORD time)
{
    (void)unused;
    (void)msg;
    (void)id;
    (void)time;
    char path[MAX_PATH];
    HWND message;
    HWND report = visibleWindow(REPORT_TITLE);
    HWND preview = visibleWindow(PREVIEW_TITLE);
    ++g_drive.ticks;
    if (g_held)
        hold(NONE);
    switch (g_drive.step) {
    case 0:   /* the window is up: an impossible day into the date field, left with Tab */
        if (report && g_drive.ticks > 5) {
            g_drive.sawWindow = 1;
            typeDay(report, IMPOSSIBLE_DAY, 1);
            next();
        }
        break;
    case 1:   /* the module's message box refuses the day as the field is left: OK (Enter) */
        if ((message = visibleWindowTitled(MESSAGE_TITLE)) != NULL && g_drive.ticks > 6) {
            g_drive.sawMessage = 1;
            press(message, VK_RETURN, NONE);
            next();
        }
        break;
    case 2:   /* the box is gone: the demo day */
        if (!visibleWindowTitled(MESSAGE_TITLE) && g_drive.ticks > 2) {
            typeDay(report, g_drive.day, 0);
            g_drive.typedDay = 1;
            next();
        }
        break;
    case 3:   /* painted: the window's picture, then the preview command, its button's mnemonic
                 (Alt+V: the window attaches no menu, so the menu's Ctrl+I does not act there) */
        if (g_drive.ticks > 10) {
            snprintf(path, sizeof path, "%s\\r101-window-wine.bmp", g_drive.outDir);
            g_drive.windowShot = screenshot(report, path);
            press(report, 'V', ALT);
            next();
        }
        break;
    case 4:   /* the preview is up and has drawn its page: its picture, then save (Ctrl+S) */
        if (preview)
            g_drive.sawPreview = 1;
        if (preview && g_drive.ticks > 25) {
            snprintf(path, sizeof path, "%s\\r101-preview-wine.bmp", g_drive.outDir);
            g_drive.previewShot = screenshot(preview, path);
            press(preview, 'S', CTRL);
            next();
        }
        break;
    case 5:   /* Windows' save dialog, on the default name in Documents: its picture, then Enter */
        shootAndConfirm(SAVE_TITLE, 10, "r101-save-wine", &g_drive.sawSave, &g_drive.saveShot);
        break;
    case 6:   /* saved: the preview closes with Escape */
        if (!visibleWindowTitled(SAVE_TITLE) && preview && g_drive.ticks > 10) {
            press(preview, VK_ESCAPE, NONE);
            next();
        }
        break;
    case 7:   /* the preview is gone: the window's print button (Alt+I) */
        if (!preview && g_drive.ticks > 2) {
            g_drive.closedPreview = 1;
            press(report, 'I', ALT);
            next();
        }
        break;
    case 8:   /* Wine has no printer: the module says so in its message box (its picture, Enter) */
        shootAndConfirm(MESSAGE_TITLE, 6, "r101-print-wine", &g_drive.sawPrintMessage, &g_drive.printShot);
        break;
    case 9:   /* the box is gone, the window still up: its exit button (Alt+S) */
        if (!visibleWindowTitled(MESSAGE_TITLE) && report && g_drive.ticks > 5) {
            press(report, 'S', ALT);
            g_drive.pressedExit = 1;
            next();
        }
        break;
    default:
        break;
    }
    /* Whatever hangs, the window closes in the end, and the checks say where it stopped. */
    if (g_drive.ticks > 300) {
        if ((message = visibleWindowTitled(MESSAGE_TITLE)) != NULL || (message = visibleWindowTitled(SAVE_TITLE)) != NULL)
            PostMessageW(message, WM_CLOSE, 0, 0);
        else if (preview)
            PostMessageW(preview, WM_CLOSE, 0, 0);
        else if (report)
            PostMessageW(report, WM_CLOSE, 0, 0);
    }
}

/* --- the runs ---------------------------------------------------------------------------- */

static void connectText(char *text, size_t size, const char *database)
{
    snprintf(text, size, "SERVER NAME=sqlite:%s\r\nUSER NAME=DEMO\r\nDEFAULT COMPANY=1", database);
}

static int loadModule(const char *dll)
{
    g_module = LoadLibraryA(dll);
    check(g_module != NULL, "LoadLibrary(%s) (error %lu)", dll, g_module ? 0ul : GetLastError());
    return g_module != NULL;
}

static void unloadModule(uint32_t align)
{
    expectSuccess("LibExit", libExit(align), align);
    char text[64];
    snprintf(text, sizeof text, "SERVER NAME=sqlite:x.db");
    expectRaised("DBSyncXE after LibExit", dbSync(align, text), align, "LibExit");
    check(FreeLibrary(g_module) != 0, "FreeLibrary");
}

static int fullRun(const char *dll, const char *database, const char *day, const char *outDir)
{
    char text[1024], missing[1024];
    if (!loadModule(dll))
        return 1;
    connectText(text, sizeof text, database);
    snprintf(missing, sizeof missing, "SERVER NAME=sqlite:%s.no-such-file\r\nUSER NAME=DEMO", database);

    for (int i = 0; i < ALIGN_COUNT; ++i) {
        const uint32_t a = kAligns[i];
        expectRaised("DBSyncXE on a missing file", dbSync(a, missing), a, "no-such-file");
        expectSuccess("DBSyncXE on the demo database", dbSync(a, text), a);
        expectSuccess("SetEmpresa(2)", setEmpresa(a, 2.0), a);
        expectSuccess("SetEmpresa(1)", setEmpresa(a, 1.0), a);
        expectSuccess("non-modal report export", openReport(a, 0xFFFFFF00u), a);   /* low byte 0 */
    }
    pump(3000);
    check(countWindows(REPORT_TITLE) == ALIGN_COUNT, "%d non-modal report window(s) on screen after the calls",
          ALIGN_COUNT);

    /* What the preview's save writes by default: "R101 Linha 1 yyyy-mm-dd.pdf" in Documents
       (the module's choice of folder on Windows, created when missing). */
    char saved[MAX_PATH + 64], documents[MAX_PATH];
    saved[0] = '\0';
    if (SUCCEEDED(SHGetFolderPathA(NULL, CSIDL_PERSONAL, NULL, SHGFP_TYPE_CURRENT, documents))
        && strlen(day) == 8) {
        snprintf(saved, sizeof saved, "%s\\R101 Linha 1 %.4s-%.2s-%.2s.pdf", documents, day + 4, day + 2, day);
        DeleteFileA(saved);
    }
    g_drive.day = day;
    g_drive.outDir = outDir;
    UINT_PTR timer = SetTimer(NULL, 0, 200, driveModal);
    RegCall c = openReport(0, 0x00000101u);   /* low byte nonzero: modal */
    KillTimer(NULL, timer);
    expectSuccess("modal report export", c, 0);
    check(g_drive.sawWindow && g_drive.sawMessage,
          "the modal window was up; its message box refused the day " IMPOSSIBLE_DAY " and closed with Enter");
    check(g_drive.typedDay, "the window took the typed day %s", day);
    check(g_drive.windowShot, "screenshot of the report window");
    check(g_drive.sawPreview && g_drive.previewShot, "the preview (Alt+V) was up: screenshot");
    check(g_drive.sawSave && g_drive.saveShot, "the preview's save (Ctrl+S) showed Windows' save dialog: screenshot");
    {
        WIN32_FILE_ATTRIBUTE_DATA file;
        const int savedOk = saved[0] && GetFileAttributesExA(saved, GetFileExInfoStandard, &file)
                            && file.nFileSizeLow > 1000;
        check(savedOk, "the default name in Documents was written whole: %s", saved[0] ? saved : "(no Documents folder)");
    }
    check(g_drive.sawPrintMessage && g_drive.printShot,
          "the window's print (Alt+I) without a printer: the module's message box says so: screenshot");
    check(g_drive.closedPreview && g_drive.pressedExit, "Escape left the preview, Alt+S the window");
    check(visibleWindow(REPORT_TITLE) == NULL, "the modal window is gone after the call");

    unloadModule(0);
    return 0;
}

static int exitRun(const char *dll, const char *database, uint32_t align)
{
    char text[1024];
    if (!loadModule(dll))
        return 1;
    connectText(text, sizeof text, database);
    expectSuccess("DBSyncXE on the demo database", dbSync(align, text), align);
    unloadModule(align);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 6 && strcmp(argv[1], "full") == 0) {
        fullRun(argv[2], argv[3], argv[4], argv[5]);
    } else if (argc == 5 && strcmp(argv[1], "exit") == 0) {
        const uint32_t align = (uint32_t)atoi(argv[4]);
        int known = 0;
        for (int i = 0; i < ALIGN_COUNT; ++i)
            known |= kAligns[i] == align;
        if (!known) {
            fprintf(stderr, "ALIGN must be one of the alignments this build calls at (0, 4, 8, 12 on i686; 0 on x86_64)\n");
            return 2;
        }
        exitRun(argv[2], argv[3], align);
    } else {
        fprintf(stderr, "usage: winhost full DLL DATABASE DAY OUTDIR | winhost exit DLL DATABASE ALIGN\n");
        return 2;
    }
    printf("%d passed, %d failed\n", g_passed, g_failed);
    fflush(stdout);
    return g_failed == 0 ? 0 : 1;
}

// A 32-bit host of the module that calls every export the way the suite's host does: the
// first three 32-bit arguments in EAX, EDX and ECX, floating point on the stack, and the
// callee removing its own stack arguments. The calls go through an assembly trampoline that
// puts the stack pointer at a chosen alignment (ESP % 16 at the call instruction), loads
// marker values into the registers the convention preserves (EBX, ESI, EDI, EBP), and records
// the stack pointer and those registers after the return.
//
// Usage: regcallhost MODULE ALIGN       (ALIGN: 0, 4, 8 or 12)
// Prints each failed check and "N passed, M failed"; exits nonzero on a failure. One
// process per alignment: LibExit is the module's last call.

#include "r101fixture.h"

#include "host/r101exports.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(__i386__)
#error "regcallhost is a 32-bit x86 program"
#endif

extern "C" {

// Offsets are used by the trampoline below.
struct RegCall {
    const void *fn;          // 0
    uint32_t eax, edx, ecx;  // 4, 8, 12
    const uint32_t *args;    // 16: words copied to the stack, first at the lowest address
    uint32_t nargs;          // 20
    uint32_t align;          // 24: ESP % 16 wanted at the call
    uint32_t espAtCall;      // 28
    uint32_t espAfter;       // 32
    uint32_t ebx, esi, edi, ebp;  // 36, 40, 44, 48: after the return
    uint32_t result;         // 52: EAX after the return
};

RegCall *r101_call;
const void *r101_target;
uint32_t r101_hostEsp;
uint32_t r101_result;
void r101_regcall(RegCall *call);

} // extern "C"

static_assert(offsetof(RegCall, result) == 52, "offsets used by the trampoline");

asm(R"(
    .text
    .globl r101_regcall
    .type r101_regcall, @function
r101_regcall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl %eax, r101_call
    movl %esp, r101_hostEsp
    movl (%eax), %ecx
    movl %ecx, r101_target
    movl %esp, %ecx
    subl $512, %ecx
    andl $-16, %ecx
    addl 24(%eax), %ecx
    movl %ecx, %esp
    movl %ecx, 28(%eax)
    movl 16(%eax), %esi
    movl 20(%eax), %ecx
    xorl %edx, %edx
1:  cmpl %ecx, %edx
    jae 2f
    movl (%esi,%edx,4), %edi
    movl %edi, (%esp,%edx,4)
    incl %edx
    jmp 1b
2:  movl $0x5EB15EB1, %ebx
    movl $0x5151A5A5, %esi
    movl $0xD1D1C3C3, %edi
    movl $0xBE0BE0BE, %ebp
    movl 8(%eax), %edx
    movl 12(%eax), %ecx
    movl 4(%eax), %eax
    call *r101_target
    movl %eax, r101_result
    movl r101_call, %eax
    movl %esp, 32(%eax)
    movl %ebx, 36(%eax)
    movl %esi, 40(%eax)
    movl %edi, 44(%eax)
    movl %ebp, 48(%eax)
    movl r101_result, %ecx
    movl %ecx, 52(%eax)
    movl r101_hostEsp, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .size r101_regcall, .-r101_regcall
)");

namespace {

int g_passed = 0;
int g_failed = 0;
uint32_t g_align = 0;
void *g_module = nullptr;

// Prints failures only (REGCALL_VERBOSE=1: every check).
void check(bool ok, const std::string &what)
{
    static const bool verbose = std::getenv("REGCALL_VERBOSE") != nullptr;
    if (!ok || verbose) {
        std::printf("%s  %s\n", ok ? "ok  " : "FAIL", what.c_str());
        std::fflush(stdout);
    }
    (ok ? g_passed : g_failed)++;
}

const void *exportNamed(const char *name)
{
    const void *fn = dlsym(g_module, name);
    if (!fn) {
        std::fprintf(stderr, "missing export %s\n", name);
        std::exit(2);
    }
    return fn;
}

// Calls an export through the trampoline and checks the stack balance and the preserved
// registers; returns EAX.
uint32_t regcall(const char *name, uint32_t eax, uint32_t edx, uint32_t ecx,
                 const uint32_t *args = nullptr, uint32_t nargs = 0, uint32_t poppedBytes = 0)
{
    RegCall c{};
    c.fn = exportNamed(name);
    c.eax = eax;
    c.edx = edx;
    c.ecx = ecx;
    c.args = args;
    c.nargs = nargs;
    c.align = g_align;
    r101_regcall(&c);
    const std::string label = std::string(name) + " (ESP % 16 = " + std::to_string(c.espAtCall % 16) + ")";
    check(c.espAtCall % 16 == g_align, label + ": called at the wanted alignment");
    check(c.espAfter == c.espAtCall + poppedBytes,
          label + ": removes " + std::to_string(poppedBytes) + " bytes of arguments");
    check(c.ebx == 0x5EB15EB1 && c.esi == 0x5151A5A5 && c.edi == 0xD1D1C3C3 && c.ebp == 0xBE0BE0BE,
          label + ": preserves EBX, ESI, EDI and EBP");
    return c.result;
}

std::string lastError()
{
    const auto *text = reinterpret_cast<const char *>(regcall("R101_LastError", 0x13131313, 0x14141414, 0x15151515));
    return text ? text : "(null)";
}

void dbSync(const std::string &text)
{
    // The first two arguments are not read: markers that must not matter.
    regcall("DBSyncXE", 0xDEADBEEF, 0xCAFEBABE, uint32_t(uintptr_t(text.c_str())));
}

void setEmpresa(double code)
{
    uint32_t words[2];
    std::memcpy(words, &code, sizeof words);
    regcall("SetEmpresa", 0x21212121, 0x22222222, 0x23232323, words, 2, 8);
}

void openReport(uint32_t modal)
{
    regcall("Ex_F_RResumoDesclassificacoesRastreabilidade", 0x31313131, modal, 0x33333333);
}

QWidget *reportWindow(bool modal)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_RResumoDesclassificacoesRastreabilidade") && w->isVisible()
            && w->isModal() == modal)
            return w;
    }
    return nullptr;
}

QString firstLine(QWidget *window)
{
    auto *lines = window ? window->findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxLinha")) : nullptr;
    return lines && lines->count() > 0 ? lines->itemText(0) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: regcallhost MODULE ALIGN\n");
        return 2;
    }
    g_align = uint32_t(std::atoi(argv[2]));
    if (g_align % 4 != 0 || g_align > 12) {
        std::fprintf(stderr, "ALIGN must be 0, 4, 8 or 12\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString database = fixture::createDatabase(dir);
    g_module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!g_module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }

    // The text arrives through ECX: a file that does not exist is named in the error.
    const std::string missing = QDir(dir.path()).filePath(QStringLiteral("no-such-file.db")).toStdString();
    dbSync("SERVER NAME=sqlite:" + missing + "\r\nUSER NAME=TESTE");
    std::string error = lastError();
    check(error.find("no-such-file.db") != std::string::npos, "DBSyncXE reads the text: " + error);
    dbSync("SERVER NAME=sqlite:" + database.toStdString() + "\r\nUSER NAME=TESTE\r\nDEFAULT COMPANY=1");
    error = lastError();
    check(error.empty(), "DBSyncXE connects: " + error);
    check(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr,
          "DBSyncXE made the module's application object");

    // SetEmpresa's double arrives: the current company's lines come first in the window.
    setEmpresa(2.0);
    error = lastError();
    check(error.empty(), "SetEmpresa(2) succeeds: " + error);
    openReport(0xFFFFFF00);   // low byte zero: non-modal
    error = lastError();
    check(error.empty(), "non-modal open succeeds: " + error);
    QWidget *nonModal = reportWindow(false);
    check(nonModal != nullptr, "the non-modal window is shown after the call");
    check(firstLine(nonModal) == QLatin1String("Abate Leste"),
          "company 2 arrived (first line: " + firstLine(nonModal).toStdString() + ")");

    setEmpresa(1.0);
    QString modalFirstLine;
    bool sawModal = false;
    {
        QTimer host;   // the host's timer, gone before LibExit frees the application object
        host.setInterval(10);
        QObject::connect(&host, &QTimer::timeout, [&] {
            if (QWidget *w = reportWindow(true)) {
                sawModal = true;
                modalFirstLine = firstLine(w);
                w->close();
            }
        });
        host.start();
        openReport(0x00000101);   // low byte nonzero: modal; the other bytes are not read
    }
    error = lastError();
    check(error.empty(), "modal open succeeds: " + error);
    check(sawModal, "the modal window was shown until the host closed it");
    check(modalFirstLine == QLatin1String("Abate Norte"),
          "company 1 arrived (first line: " + modalFirstLine.toStdString() + ")");
    check(reportWindow(true) == nullptr, "the modal window is gone after the call");

    regcall("LibExit", 0x41414141, 0x42424242, 0x43434343);
    error = lastError();
    check(error.empty(), "LibExit succeeds: " + error);
    check(QCoreApplication::instance() == nullptr, "LibExit freed the module's application object");
    dbSync("SERVER NAME=sqlite:" + database.toStdString());
    error = lastError();
    check(error.find("LibExit") != std::string::npos, "no export serves after LibExit: " + error);

    check(dlclose(g_module) == 0, "the module unloads");
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}

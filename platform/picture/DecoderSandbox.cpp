#include "platform/picture/DecoderSandbox.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace picture {

namespace {

// Landlock as the kernel's interface defines it; the system's headers may know only its first
// version.
namespace landlock {
constexpr std::uint32_t CreateRulesetVersion = 1U << 0;
constexpr std::uint64_t FirstFsRights = (1ULL << 13) - 1; // execute .. make symlink
constexpr std::uint64_t FsRefer = 1ULL << 13;             // version 2
constexpr std::uint64_t FsTruncate = 1ULL << 14;          // version 3
constexpr std::uint64_t FsIoctlDev = 1ULL << 15;          // version 5
constexpr std::uint64_t NetBindTcp = 1ULL << 0;           // version 4
constexpr std::uint64_t NetConnectTcp = 1ULL << 1;
constexpr std::uint64_t ScopeAbstractUnixSocket = 1ULL << 0; // version 6
constexpr std::uint64_t ScopeSignal = 1ULL << 1;
constexpr std::uint64_t FsExecute = 1ULL << 0;
constexpr std::uint64_t FsReadFile = 1ULL << 2;
constexpr std::uint64_t FsReadDir = 1ULL << 3;

struct TRulesetAttributes {
    std::uint64_t HandledAccessFs;
    std::uint64_t HandledAccessNet;
    std::uint64_t Scoped;
};

struct TRuleset {
    TRulesetAttributes Attributes{};
    // The part of the attributes the kernel's version reads.
    std::size_t Size = 0;
};

TRuleset RulesetFor(int abi)
{
    TRuleset ruleset;
    ruleset.Attributes.HandledAccessFs = FirstFsRights;
    ruleset.Size = offsetof(TRulesetAttributes, HandledAccessNet);
    if (abi >= 2)
        ruleset.Attributes.HandledAccessFs |= FsRefer;
    if (abi >= 3)
        ruleset.Attributes.HandledAccessFs |= FsTruncate;
    if (abi >= 4) {
        ruleset.Attributes.HandledAccessNet = NetBindTcp | NetConnectTcp;
        ruleset.Size = offsetof(TRulesetAttributes, Scoped);
    }
    if (abi >= 5)
        ruleset.Attributes.HandledAccessFs |= FsIoctlDev;
    if (abi >= 6) {
        ruleset.Attributes.Scoped = ScopeAbstractUnixSocket | ScopeSignal;
        ruleset.Size = sizeof(TRulesetAttributes);
    }
    return ruleset;
}

// Of the rights over files, those that change one or a folder's names; neither connections nor
// signals.
TRuleset FileChangesFor(int abi)
{
    TRuleset ruleset = RulesetFor(abi);
    ruleset.Attributes.HandledAccessFs &= ~(FsExecute | FsReadFile | FsReadDir | FsIoctlDev);
    ruleset.Attributes.HandledAccessNet = 0;
    ruleset.Attributes.Scoped = 0;
    return ruleset;
}
} // namespace landlock

int LandlockAbi()
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, landlock::CreateRulesetVersion);
    return abi > 0 ? static_cast<int>(abi) : 0;
}

QStringList FontFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
    return folders;
}

// Of the rights `wanted` handles, only reading beneath `readable` is left.
bool Restrict(const landlock::TRuleset& wanted, const QStringList& readable)
{
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &wanted.Attributes, wanted.Size, 0));
    if (ruleset < 0)
        return false;
    for (const QString& folder : readable) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            continue;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = landlock::FsReadFile | landlock::FsReadDir;
        rule.parent_fd = fd;
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(fd);
    }
    const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return restricted;
}

// The architecture whose call numbers the filter names; on another the filter is not made.
#if defined(__x86_64__)
#define ZUR_FILTER_ARCHITECTURE AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define ZUR_FILTER_ARCHITECTURE AUDIT_ARCH_AARCH64
#endif

#ifdef ZUR_FILTER_ARCHITECTURE

// A filter program of calls checked one by one; the rest are allowed or fail with EPERM, as a
// call the process may not make.
class TFilter {
public:
    enum class TRest { Allowed, Refused };
    explicit TFilter(TRest rest) : rest(rest == TRest::Allowed ? Allowed : Refused) {}

    void Allow(long call) { Check(call, {}, Allowed); }
    // Allowed when argument `argument`'s low word, masked by `mask`, equals `value`.
    void AllowWhen(long call, int argument, std::uint32_t mask, std::uint32_t value)
    {
        Check(call, {Load(ArgumentLowWord(argument)), Stmt(BPF_ALU | BPF_AND | BPF_K, mask),
                     Jump(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1), Stmt(BPF_RET | BPF_K, Allowed)},
              Refused);
    }
    void Answer(long call, int error) { Check(call, {}, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)); }
    void Refuse(long call) { Check(call, {}, Refused); }
    // Refused when argument `argument`'s low word is one of `values`, allowed otherwise.
    void RefuseWhenAny(long call, int argument, std::initializer_list<std::uint32_t> values)
    {
        std::vector<sock_filter> body{Load(ArgumentLowWord(argument))};
        // Each match jumps past the matches after it and the allowing return, to the refusal.
        auto after = static_cast<std::uint8_t>(values.size());
        for (const std::uint32_t value : values)
            body.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, value, after--, 0));
        body.push_back(Stmt(BPF_RET | BPF_K, Allowed));
        Check(call, body, Refused);
    }

    std::vector<sock_filter> Program() const
    {
        std::vector<sock_filter> program{Load(offsetof(seccomp_data, arch)),
                                         Jump(BPF_JMP | BPF_JEQ | BPF_K, ZUR_FILTER_ARCHITECTURE, 1, 0),
                                         Stmt(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
                                         Load(offsetof(seccomp_data, nr))};
#if defined(__x86_64__)
        // The x32 calls share the architecture's mark: none of them is let through.
        program.push_back(Jump(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 1));
        program.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
#endif
        program.insert(program.end(), checks.begin(), checks.end());
        program.push_back(Stmt(BPF_RET | BPF_K, rest));
        return program;
    }

private:
    static constexpr std::uint32_t Allowed = SECCOMP_RET_ALLOW;
    static constexpr std::uint32_t Refused = SECCOMP_RET_ERRNO | EPERM;

    static sock_filter Stmt(std::uint16_t code, std::uint32_t k) { return BPF_STMT(code, k); }
    static sock_filter Jump(std::uint16_t code, std::uint32_t k, std::uint8_t yes, std::uint8_t no)
    {
        return BPF_JUMP(code, k, yes, no);
    }
    static sock_filter Load(std::uint32_t offset) { return Stmt(BPF_LD | BPF_W | BPF_ABS, offset); }
    static std::uint32_t ArgumentLowWord(int argument)
    {
        const std::uint32_t at = offsetof(seccomp_data, args) + static_cast<std::uint32_t>(argument) * sizeof(std::uint64_t);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return at + sizeof(std::uint32_t);
#else
        return at;
#endif
    }

    // On `call` runs `body` (which ends in a return) or returns `otherwise`; the call number is
    // loaded again after a body, for the next check.
    void Check(long call, std::vector<sock_filter> body, std::uint32_t otherwise)
    {
        body.push_back(Stmt(BPF_RET | BPF_K, otherwise));
        checks.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0,
                              static_cast<std::uint8_t>(body.size())));
        checks.insert(checks.end(), body.begin(), body.end());
    }

    std::uint32_t rest;
    std::vector<sock_filter> checks;
};

// The flags of an open that may change the file.
constexpr std::uint32_t OpensToChange = O_ACCMODE | O_CREAT | O_TRUNC;

// The calls that change a file, its attributes or a folder's names, and the waits on a file's
// lock; the rest are allowed, which starting Qt needs.
TFilter FileChangeCalls()
{
    TFilter filter(TFilter::TRest::Allowed);
    filter.AllowWhen(SYS_openat, 2, OpensToChange, 0);
    // Its flags cannot be read by the filter: the C library opens with openat.
    filter.Answer(SYS_openat2, ENOSYS);
    // A folder asked for is answered as one there already, as Landlock answers for one that is:
    // Qt then takes its runtime folder, which the station has made, without a warning.
    filter.Answer(SYS_mkdirat, EEXIST);
    for (const long call :
         {SYS_mknodat, SYS_linkat, SYS_symlinkat, SYS_renameat2, SYS_unlinkat, SYS_truncate,
          SYS_fchmod, SYS_fchmodat, SYS_fchown, SYS_fchownat, SYS_utimensat, SYS_setxattr, SYS_lsetxattr,
          SYS_fsetxattr, SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr})
        filter.Refuse(call);
#if defined(__x86_64__)
    filter.AllowWhen(SYS_open, 1, OpensToChange, 0);
    filter.Answer(SYS_mkdir, EEXIST);
    for (const long call : {SYS_creat, SYS_mknod, SYS_link, SYS_symlink, SYS_rename, SYS_renameat,
                            SYS_unlink, SYS_rmdir, SYS_chmod, SYS_chown, SYS_lchown, SYS_utime, SYS_utimes,
                            SYS_futimesat})
        filter.Refuse(call);
#endif
    filter.RefuseWhenAny(SYS_fcntl, 1, {F_SETLKW, F_OFD_SETLKW});
    filter.RefuseWhenAny(SYS_flock, 1, {LOCK_SH, LOCK_EX});
    return filter;
}

// The calls a decoder makes once it is ready (read off real decodes of each kind of picture, Qt's
// plug-ins and its threads included): memory, threads, time, its socket and standard error, and
// reading the fonts, and the wake-ups of Qt's threads. A file is only opened to read; a new task is only a thread; a signal only
// reaches the process itself. Creating a connection, changing a file's size, mode, times or
// attributes and starting a process are not among them.
TFilter DecoderCalls()
{
    TFilter filter(TFilter::TRest::Refused);
    for (const long call :
         {SYS_read, SYS_readv, SYS_pread64, SYS_recvfrom, SYS_write, SYS_writev, SYS_sendto, SYS_close, SYS_fstat,
          SYS_newfstatat, SYS_statx, SYS_lseek, SYS_getdents64, SYS_readlinkat, SYS_faccessat, SYS_faccessat2,
          SYS_fstatfs, SYS_fcntl, SYS_ppoll, SYS_eventfd2, SYS_pipe2, SYS_mmap, SYS_munmap, SYS_mremap, SYS_mprotect, SYS_madvise, SYS_brk,
          SYS_membarrier, SYS_futex, SYS_set_robust_list, SYS_rseq, SYS_sched_yield, SYS_sched_getaffinity,
          SYS_rt_sigaction, SYS_rt_sigprocmask, SYS_rt_sigreturn, SYS_sigaltstack, SYS_restart_syscall, SYS_gettid,
          SYS_getpid, SYS_getuid, SYS_geteuid, SYS_getgid, SYS_getegid, SYS_uname, SYS_getrandom, SYS_getrusage,
          SYS_sysinfo, SYS_clock_gettime, SYS_clock_getres, SYS_clock_nanosleep, SYS_nanosleep, SYS_gettimeofday,
          SYS_exit, SYS_exit_group})
        filter.Allow(call);
#if defined(__x86_64__)
    for (const long call : {SYS_readlink, SYS_access, SYS_stat, SYS_lstat, SYS_poll})
        filter.Allow(call);
#endif
    filter.AllowWhen(SYS_openat, 2, OpensToChange, 0);
    filter.AllowWhen(SYS_clone, 0, CLONE_THREAD, CLONE_THREAD);
    // Its flags cannot be read by the filter: the C library then starts threads with clone.
    filter.Answer(SYS_clone3, ENOSYS);
    filter.AllowWhen(SYS_tgkill, 0, ~0U, static_cast<std::uint32_t>(::getpid()));
    filter.AllowWhen(SYS_prctl, 0, ~0U, PR_SET_NAME);
    filter.AllowWhen(SYS_prctl, 0, ~0U, PR_GET_NAME);
    // Qt's messages ask whether standard error is a terminal.
    filter.AllowWhen(SYS_ioctl, 1, ~0U, TCGETS);
    return filter;
}

bool Install(const TFilter& calls)
{
    const std::vector<sock_filter> program = calls.Program();
    const sock_fprog filter{static_cast<unsigned short>(program.size()), const_cast<sock_filter*>(program.data())};
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}
#endif

enum class TStage { FilesUnchanged, FontsOnly };

TDecoderSandbox Enter(TStage stage)
{
    TDecoderSandbox sandbox;
    // Neither the rules nor the filter may be shed by running a program that gains privileges.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return sandbox;
    const bool fontsOnly = stage == TStage::FontsOnly;
    const int abi = LandlockAbi();
    if (abi > 0 && Restrict(fontsOnly ? landlock::RulesetFor(abi) : landlock::FileChangesFor(abi),
                            fontsOnly ? FontFolders() : QStringList()))
        sandbox.LandlockAbi = abi;
#ifdef ZUR_FILTER_ARCHITECTURE
    sandbox.Filtered = Install(fontsOnly ? DecoderCalls() : FileChangeCalls());
#endif
    return sandbox;
}

} // namespace

TDecoderSandbox KeepFilesUnchanged()
{
    return Enter(TStage::FilesUnchanged);
}

TDecoderSandbox EnterDecoderSandbox()
{
    return Enter(TStage::FontsOnly);
}

} // namespace picture

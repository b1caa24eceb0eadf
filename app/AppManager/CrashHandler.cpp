/*
 * Turns a fatal signal into a dump file and log lines, then lets the process die by that signal.
 * InstallApplicationCrashHandler prepares beforehand what the handler will need: paths in fixed
 * buffers, the UTC offset, a loaded unwinder and an alternate stack. ApplicationCrashHandler then
 * builds its text in Text buffers and writes it through plain file descriptors. The log folder and
 * the UTC offset may change while the program runs, so they are shared through atomics; the dump
 * folder is set at installation alone.
 */
#include "CrashHandler.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kPathMax = 4096;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char g_dumpFolder[kPathMax];
// Two buffers so that a change of the log folder never leaves a half-written path visible.
char g_logFolder[2][kPathMax];
// Names the buffer the handler reads; the other one is free for the next SetCrashLogDirectory.
std::atomic<int> g_logFolderIndex{0};
std::atomic<long> g_utcOffset{0};
// A stack overflow leaves no room on the thread's own stack, so the handler runs on this one.
char g_altStack[64 * 1024];

// Small writer over a fixed buffer; never allocates.
struct Text {
    // The 256 bytes beyond the longest folder path leave room for the slash and the file name.
    // Longer text is cut, and the terminator still fits.
    char data[kPathMax + 256];
    size_t size = 0;
    void Add(const char* s) {
        while (*s && size + 1 < sizeof(data)) data[size++] = *s++;
        data[size] = '\0';
    }
    void AddChar(char c) {
        if (size + 1 < sizeof(data)) data[size++] = c;
        data[size] = '\0';
    }
    // Digits come out lowest first and are then written backwards: 7 in base 10 with width 2 gives
    // "07". The do loop makes 0 print as one digit.
    void AddNumber(unsigned long long value, unsigned base, int width = 1) {
        char digits[32];
        int n = 0;
        do {
            const unsigned d = static_cast<unsigned>(value % base);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            value /= base;
        } while (value && n < 32);
        while (n < width && n < 32) digits[n++] = '0';
        while (n) AddChar(digits[--n]);
    }
};

struct LocalTime {
    long year;
    unsigned month, day, hour, minute, second, millisecond;
};

// Civil date from a day count (days since 1970-01-01), without the C library's time zone lock.
LocalTime NowLocal() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const long long secs = static_cast<long long>(ts.tv_sec) + g_utcOffset.load();
    long long days = secs / 86400;
    long long rest = secs % 86400;
    // Division truncates toward zero, so a time before 1970 needs a floor: second -1 becomes day
    // -1 with 86399 seconds left, that is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Shifts the count to start at 1 March of year 0, so that a leap day ends its year. Day 0
    // becomes 719468: era 4, day 135080 of the era, year 369 of it and day 306 from 1 March. That
    // gives month 1, day 1 and, with the carry for January and February, 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    LocalTime t{};
    t.day = doy - (153 * mp + 2) / 5 + 1;
    t.month = mp < 10 ? mp + 3 : mp - 9;
    t.year = static_cast<long>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<unsigned>(rest / 3600);
    t.minute = static_cast<unsigned>(rest % 3600 / 60);
    t.second = static_cast<unsigned>(rest % 60);
    t.millisecond = static_cast<unsigned>(ts.tv_nsec / 1000000);
    return t;
}

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            // A write interrupted by a signal is tried again; another error drops the rest of the
            // text.
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, strlen(text)); }

const char* FileName(const char* path) {
    const char* name = strrchr(path, '/');
    return name ? name + 1 : path;
}

// yyyy-MM-dd
void AddDate(Text& text, const LocalTime& t) {
    text.AddNumber(static_cast<unsigned long long>(t.year), 10, 4);
    text.AddChar('-');
    text.AddNumber(t.month, 10, 2);
    text.AddChar('-');
    text.AddNumber(t.day, 10, 2);
}

// Appends one line in the log's format to the day's file; no lock is taken.
// The folder with exactly one "/" after it.
void AddFolder(Text& path, const char* folder) {
    path.Add(folder);
    if (path.size && path.data[path.size - 1] != '/') path.AddChar('/');
}

void LogLine(const LocalTime& t, int line, const char* message) {
    const char* folder = g_logFolder[g_logFolderIndex.load()];
    // With an empty folder the path would be relative to the working directory.
    if (!folder[0]) return;
    Text path;
    AddFolder(path, folder);
    path.Add("OrvantaLog");
    AddDate(path, t);
    path.Add(".txt");
    // The day's file may not exist yet (a crash before the first line after midnight).
    const int fd = open(path.data, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return;
    Text text;
    AddDate(text, t);
    text.AddChar(' ');
    text.AddNumber(t.hour, 10, 2);
    text.AddChar(':');
    text.AddNumber(t.minute, 10, 2);
    text.AddChar(':');
    text.AddNumber(t.second, 10, 2);
    text.AddChar(':');
    text.AddNumber(t.millisecond, 10, 3);
    text.Add(" [Debug] [");
    text.Add(FileName(__FILE__));
    text.Add(" (Line: ");
    text.AddNumber(static_cast<unsigned>(line), 10);
    text.Add(")] ");
    text.Add(message);
    text.Add("\r\n");
    WriteAll(fd, text.data, text.size);
    close(fd);
}

void CopyMaps(int fd) {
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(maps, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        WriteAll(fd, buffer, static_cast<size_t>(n));
    }
    close(maps);
}

void ApplicationCrashHandler(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const LocalTime t = NowLocal();
    const auto address = reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr);

    Text path;
    AddFolder(path, g_dumpFolder);
    path.AddNumber(t.month, 10, 2);
    path.AddChar('-');
    path.AddNumber(t.day, 10, 2);
    path.AddChar('-');
    path.AddNumber(t.hour, 10, 2);
    path.AddChar('_');
    path.AddNumber(t.minute, 10, 2);
    path.Add(".dmp");

    // An empty dump folder means no dump. The name has no year and no seconds, so a second crash
    // in the same minute replaces the first dump.
    const int fd = g_dumpFolder[0] ? open(path.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)
                                   : -1;
    if (fd < 0) {
        LogLine(t, __LINE__, "hDumpFile == null");
    } else {
        // The mode given to open counts for a new file alone; one that exists already needs it set
        // here.
        fchmod(fd, 0600);
        Text head;
        head.Add("signal: ");
        head.AddNumber(static_cast<unsigned>(sig), 10);
        head.Add("\naddress: 0x");
        head.AddNumber(address, 16);
        head.Add("\nbacktrace:\n");
        // Written before the stack walk, so that signal and address are in the file even if the
        // walk fails.
        WriteAll(fd, head.data, head.size);
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        WriteText(fd, "maps:\n");
        CopyMaps(fd);
        close(fd);
    }
    Text line;
    line.Add("ApplicationCrashHandler-----------errorCode: ");
    // Hexadecimal here, decimal in the dump: SIGSEGV, 11 on Linux, reads "b" in the log.
    line.AddNumber(static_cast<unsigned>(sig), 16);
    line.Add(" errorAdr: ");
    line.AddNumber(address, 16);
    LogLine(t, __LINE__, line.data);

    // Default action: the handler was installed with SA_RESETHAND; the signal raised here is
    // delivered when the handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
    errno = savedErrno;
}

// The target must hold kPathMax bytes; a longer path is cut at 4095 so that the terminator fits.
void CopyPath(char* target, const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    const size_t n = std::min(static_cast<size_t>(bytes.size()), kPathMax - 1);
    memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

}  // namespace

void SetCrashLogDirectory(const QString& logFolder) {
    // Flips between 0 and 1. The index is stored after the copy, so a crash in between still reads
    // the old path.
    const int next = 1 - g_logFolderIndex.load();
    CopyPath(g_logFolder[next], logFolder);
    g_logFolderIndex.store(next);
}

void SetCrashUtcOffset(int seconds) { g_utcOffset.store(seconds); }

// Returns false if the alternate stack or one of the handlers could not be set; without the stack
// no signal is caught. Paths and offset are filled in before sigaction, so a crash right after it
// finds them ready.
bool InstallApplicationCrashHandler(const QString& dumpFolder, const QString& logFolder) {
    CopyPath(g_dumpFolder, dumpFolder.isEmpty() ? QString() : QDir::cleanPath(dumpFolder));
    SetCrashLogDirectory(logFolder);
    SetCrashUtcOffset(QDateTime::currentDateTime().offsetFromUtc());
    // The first backtrace() loads the unwinder; do it now, not inside the handler.
    void* frames[2];
    backtrace(frames, 2);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_sigaction = ApplicationCrashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int sig : kSignals) {
        // The call stands before "&& ok", so a failure for one signal does not keep the next from
        // being set.
        ok = sigaction(sig, &action, nullptr) == 0 && ok;
    }
    return ok;
}

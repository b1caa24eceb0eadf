// Start of the program with a fresh home folder under an Xvfb of its own, until its first window
// is mapped (a MapNotify on the root window), alternating with a bare Qt window program of the
// same size, and with that bare window again with the program's libraries loaded into it (what
// loading them costs before the program does anything), and with the global OpenGL share context
// that Qt WebEngine needs made while the application starts, and with the bare window made without
// OpenGL, as the program makes its first window (the OpenGL driver is loaded once a window is on
// screen). A desktop session has a D-Bus session
// bus, which Qt's accessibility bridge asks as soon as a widget's text is set: without one, libdbus
// would try to launch a bus first; so a private one is started when there is none. Reports every
// run, the medians and their ratios, in wall time and in the CPU time used to the first window.
//
//   bench_start [--runs N] [--program PATH] [--bare PATH]   (another build of either to compare)
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kWaitMs = 30000;
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

// Xvfb picks a free display number itself and tells it on a pipe.
class Xvfb {
public:
    bool Start() {
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_process.waitForStarted(kWaitMs)) return false;
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains('\n') && timer.elapsed() < kWaitMs && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok) display = QByteArray(":") + QByteArray::number(number);
        return ok;
    }
    ~Xvfb() {
        m_process.terminate();
        if (!m_process.waitForFinished(kWaitMs)) m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    QByteArray display;

private:
    QProcess m_process;
};

// A session bus of its own for the runs, when the environment has none.
class SessionBus {
public:
    bool Start() {
        m_process.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(kWaitMs)) return false;
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < kWaitMs && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(200);
        address = m_process.readLine().trimmed();
        return !address.isEmpty();
    }
    ~SessionBus() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(kWaitMs)) m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    QByteArray address;

private:
    QProcess m_process;
};

// The libraries the program links directly (with their own dependencies they are all it loads
// before main), as paths for LD_PRELOAD.
QString ProgramLibraries(const QString& program) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
    if (!readelf.waitForFinished(kWaitMs)) return QString();
    QStringList libraries;
    const QString folder = QFileInfo(program).absolutePath();
    for (const QByteArray& line : readelf.readAllStandardOutput().split('\n')) {
        const int open = line.indexOf("Shared library: [");
        if (open < 0) continue;
        const QString name = QString::fromLocal8Bit(line.mid(open + 17, line.indexOf(']', open) - open - 17));
        if (name.startsWith(QLatin1String("libc.so")) || name.startsWith(QLatin1String("ld-linux"))) continue;
        const QString beside = folder + QLatin1Char('/') + name;
        libraries << (QFileInfo::exists(beside) ? beside : name);
    }
    return libraries.join(QLatin1Char(' '));
}

// CPU time (all threads, user and system) a process has used so far, in ms; -1 if unknown.
double CpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th, stime the 15th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// CPU time the last started program had used when its window mapped (ms).
double g_lastCpuMs = -1;

// Milliseconds from starting program until a top-level window maps; -1 when none does in time;
// g_lastCpuMs then holds the CPU time it had used to that point.
double TimeToFirstWindow(Display* x, const QString& program, const QByteArray& display,
                         const QString& preload = QString(), const QByteArray& bus = QByteArray(),
                         const QStringList& arguments = QStringList()) {
    QTemporaryDir home;
    if (!home.isValid()) return -1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                             "ORVANTA_SETTINGS_FILE", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());  // no lock or socket left by the run before
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!bus.isEmpty()) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(bus));
    if (!preload.isEmpty()) env.insert(QStringLiteral("LD_PRELOAD"), preload);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    while (XPending(x)) {  // nothing left over from the run before
        XEvent e;
        XNextEvent(x, &e);
    }
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    double mapped = -1;
    const int fd = ConnectionNumber(x);
    while (mapped < 0 && clock.elapsed() < kWaitMs) {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect && mapped < 0) {
                mapped = double(clock.nsecsElapsed()) / 1e6;
                g_lastCpuMs = CpuMs(process.processId());
            }
        }
        if (mapped >= 0) break;
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{0, 20000};
        select(fd + 1, &read, nullptr, nullptr, &wait);
    }
    process.terminate();
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(kWaitMs);
    }
    return mapped;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    QString programPath = QStringLiteral(ORVANTA_PROGRAM);
    QString barePath = QStringLiteral(BARE_WINDOW_PROGRAM);
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--program") && i + 1 < argc) programPath = QString::fromLocal8Bit(argv[++i]);
        else if (!strcmp(argv[i], "--bare") && i + 1 < argc) barePath = QString::fromLocal8Bit(argv[++i]);
    }
    SessionBus sessionBus;
    QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus.isEmpty()) {
        if (!sessionBus.Start()) {
            fprintf(stderr, "cannot start a session bus (dbus-daemon)\n");
            return 2;
        }
        bus = sessionBus.address;
    }
    const QString libraries = ProgramLibraries(programPath);
    Xvfb xvfb;
    if (!xvfb.Start()) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 2;
    }
    Display* x = XOpenDisplay(xvfb.display.constData());
    if (!x) {
        fprintf(stderr, "cannot open display %s\n", xvfb.display.constData());
        return 2;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XFlush(x);
    // One untimed start of each first: the files they load are in the page cache for every run.
    TimeToFirstWindow(x, barePath, xvfb.display, QString(), bus);
    TimeToFirstWindow(x, programPath, xvfb.display, QString(), bus);
    TimeToFirstWindow(x, barePath, xvfb.display, libraries, bus);
    const QStringList shareGl{QStringLiteral("--share-gl")};
    TimeToFirstWindow(x, barePath, xvfb.display, QString(), bus, shareGl);
    const QStringList rasterOnly{QStringLiteral("--raster")};
    TimeToFirstWindow(x, barePath, xvfb.display, QString(), bus, rasterOnly);
    std::vector<double> program, bare, floor, gl, raster, programCpu, bareCpu, floorCpu, glCpu, rasterCpu;
    printf("start to first window mapped, fresh home folder, Xvfb %s:\n", xvfb.display.constData());
    for (int i = 0; i < runs; ++i) {
        const double p = TimeToFirstWindow(x, programPath, xvfb.display, QString(), bus);
        programCpu.push_back(g_lastCpuMs);
        const double b = TimeToFirstWindow(x, barePath, xvfb.display, QString(), bus);
        bareCpu.push_back(g_lastCpuMs);
        const double f = TimeToFirstWindow(x, barePath, xvfb.display, libraries, bus);
        floorCpu.push_back(g_lastCpuMs);
        const double g = TimeToFirstWindow(x, barePath, xvfb.display, QString(), bus, shareGl);
        glCpu.push_back(g_lastCpuMs);
        const double r = TimeToFirstWindow(x, barePath, xvfb.display, QString(), bus, rasterOnly);
        rasterCpu.push_back(g_lastCpuMs);
        printf("  run %d: program %.0f ms, bare Qt window %.0f ms, bare window with the program's libraries %.0f ms, "
               "bare window with the OpenGL share context %.0f ms, bare window without OpenGL %.0f ms\n",
               i + 1, p, b, f, g, r);
        fflush(stdout);
        if (p < 0 || b < 0 || f < 0 || g < 0 || r < 0) {
            fprintf(stderr, "a window did not show within %d ms\n", kWaitMs);
            return 1;
        }
        program.push_back(p);
        bare.push_back(b);
        floor.push_back(f);
        gl.push_back(g);
        raster.push_back(r);
    }
    const double mp = Median(program), mb = Median(bare), mf = Median(floor), mg = Median(gl), mr = Median(raster);
    const auto ratio = [mb](double v) { return mb > 0 ? v / mb : 0; };
    printf("median of %d runs each: program %.0f ms, bare Qt window %.0f ms, bare window with the program's libraries "
           "%.0f ms, bare window with the OpenGL share context %.0f ms\nratio program / bare %.2f (goal <= 1.5); "
           "libraries alone / bare %.2f; share context alone / bare %.2f\n"
           "bare window without OpenGL %.0f ms; program / that %.2f (the same first window without OpenGL)\n",
           runs, mp, mb, mf, mg, ratio(mp), ratio(mf), ratio(mg), mr, mr > 0 ? mp / mr : 0);
    // CPU time is steadier than wall time on a machine that other work shares.
    const double cp = Median(programCpu), cb = Median(bareCpu), cf = Median(floorCpu), cg = Median(glCpu),
                 cr = Median(rasterCpu);
    const auto cpuRatio = [cb](double v) { return cb > 0 ? v / cb : 0; };
    printf("CPU time to the first window, medians: program %.0f ms, bare Qt window %.0f ms, with the program's "
           "libraries %.0f ms, with the OpenGL share context %.0f ms\nCPU ratio program / bare %.2f; libraries alone / "
           "bare %.2f; share context alone / bare %.2f; program / bare without OpenGL %.2f\n",
           cp, cb, cf, cg, cpuRatio(cp), cpuRatio(cf), cpuRatio(cg), cr > 0 ? cp / cr : 0);
    XCloseDisplay(x);
    return 0;
}

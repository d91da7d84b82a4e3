// The whole process of one scan: barcode-scan and ZBar's zbarimg, each started
// 15 times (by default) on the same PNG with one Code 128, which this
// benchmark writes. Prints both medians and their ratio; the target is
// barcode-scan within 2 times zbarimg. Both must read the code, or the
// comparison says nothing and the benchmark ends with exit code 1.
//
// Run: build/bench/bench_reader_start [--runs N] [--keep FILE]
// barcode-scan is taken from the build's bin folder beside this one
// (BCE_BARCODE_SCAN overrides it), zbarimg from the PATH.

#include "BarcodeRenderer.h"
#include "U_misc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char *const Data = "RE-2024-004711";

struct Times
{
    double wallMs = -1; // negative: not started, or did not exit with 0
    double cpuMs = 0;   // user and system time of the process and what it waited for
};

// Runs program with args, its standard output into a pipe (read to the end,
// as a caller would), its standard error to /dev/null. Returns the wall time
// in milliseconds from spawn to exit and the processor time; out receives
// what it printed.
Times timedRun(const std::vector<std::string> &args, std::string *out)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return {};
    }
    out->clear();
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            out->append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    // wait4 counts the children the process waited for, not those it left to
    // others: both programs here wait for theirs.
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {std::chrono::duration<double, std::milli>(end - start).count(), ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Medians
{
    double wallMs = 0, cpuMs = 0;
};

// Runs both programs alternately, so that a change of load hits both alike.
bool measure(const std::string &scan, const std::string &file, int runs, Medians *scanMs, Medians *zbarMs)
{
    std::vector<double> sw, sc, zw, zc;
    std::string out;
    for (int i = 0; i < runs; ++i) {
        const Times a = timedRun({scan, file}, &out);
        if (a.wallMs < 0 || out.find(Data) == std::string::npos) {
            std::fprintf(stderr, "barcode-scan did not read the code (output: %s)\n", out.c_str());
            return false;
        }
        sw.push_back(a.wallMs);
        sc.push_back(a.cpuMs);
        const Times b = timedRun({"zbarimg", "-q", file}, &out);
        if (b.wallMs < 0 || out.find(Data) == std::string::npos) {
            std::fprintf(stderr, "zbarimg did not read the code (output: %s)\n", out.c_str());
            return false;
        }
        zw.push_back(b.wallMs);
        zc.push_back(b.cpuMs);
    }
    *scanMs = {median(sw), median(sc)};
    *zbarMs = {median(zw), median(zc)};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    QString keep;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--keep") && i + 1 < args.size()) {
            keep = args[++i];
        } else {
            std::fprintf(stderr, "usage: bench_reader_start [--runs N] [--keep FILE]\n"
                                 "Runs barcode-scan and zbarimg N times (default 15) each on one PNG with one\n"
                                 "Code 128 and prints both medians of the whole process and their ratio.\n");
            return 2;
        }
    }
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        std::fprintf(stderr, "zbarimg not found (Debian package zbar-tools)\n");
        return 2;
    }
    QString scan = qEnvironmentVariable("BCE_BARCODE_SCAN");
    if (scan.isEmpty())
        scan = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/barcode-scan"));
    if (!QFileInfo(scan).isExecutable()) {
        std::fprintf(stderr, "barcode-scan not found at %s (build the target barcode-scan)\n", qPrintable(scan));
        return 2;
    }

    QTemporaryDir dir;
    const QString file = keep.isEmpty() ? dir.filePath(QStringLiteral("one-code.png")) : keep;
    // A label-sized image: the code with its quiet zone on a little white.
    const QImage code = BarcodeRenderer::render(BarcodeFlag::Code128, QString::fromLatin1(Data));
    QImage image(code.width() + 80, code.height() + 80, QImage::Format_Grayscale8);
    image.fill(255);
    BarcodeRenderer::place(image, code, QPoint(40, 40));
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 2;
    }

    Medians scanMs, zbarMs;
    if (!measure(scan.toStdString(), file.toStdString(), runs, &scanMs, &zbarMs))
        return 1;
    double load[3] = {};
    ::getloadavg(load, 3);
    std::printf("one-code PNG %dx%d, %d runs each, medians of the whole process (load average %.2f):\n",
                image.width(), image.height(), runs, load[0]);
    std::printf("               wall ms   processor ms\n");
    std::printf("  barcode-scan %7.1f   %7.1f\n  zbarimg      %7.1f   %7.1f\n", scanMs.wallMs, scanMs.cpuMs,
                zbarMs.wallMs, zbarMs.cpuMs);
    std::printf("  ratio        %7.2f   %7.2f   (target: wall at most 2)\n", scanMs.wallMs / zbarMs.wallMs,
                scanMs.cpuMs / zbarMs.cpuMs);
    return 0;
}

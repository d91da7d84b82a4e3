#pragma once

#include "BarcodeResult.h"
#include "ReaderSettings.h"

#include <QDeadlineTimer>
#include <QList>
#include <QRect>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// Scans a file in a process of its own, one process per scan: the decoding
// library can abort or hang on some images, and that must end one scan, not
// the tool. The window and the reader component start the helper program
// barcode-reader-server; barcode-scan, which has a single thread, scans in a
// forked copy of itself and so saves the helper's start (setForkedScan).
class BarcodeReaderClient
{
public:
    using ScanFunction = std::function<QList<BarcodeResult>(const QString &file, const std::optional<QRect> &rect,
                                                            const ReaderSettings &settings, int page)>;

    // The barcodes of one page (from 1) of file within rect (page pixels; no
    // rect: the whole page). Raises AppError with a German text when the file
    // or the page cannot be read, the helper cannot be started, ends
    // unexpectedly or does not answer in time.
    QList<BarcodeResult> scan(const QString &file, const std::optional<QRect> &rect, const ReaderSettings &settings,
                              int page = 1) const;

    // While a scope lives, the scans of its thread watch stop: once it is
    // set, the helper under way is ended at once and the scan raises
    // AppError, so that a run the user stops does not wait for its scans.
    class StopScope
    {
    public:
        explicit StopScope(const std::atomic<bool> *stop);
        ~StopScope();
        StopScope(const StopScope &) = delete;
        StopScope &operator=(const StopScope &) = delete;

    private:
        const std::atomic<bool> *m_previous;
    };
    static inline const QString StoppedText = QStringLiteral("Der Lesevorgang wurde abgebrochen.");

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    // The helper program to start; empty (the default): helperPath().
    void setHelperProgram(const QString &program) { m_helper = program; }
    // Scans with scan (BarcodeEngine::scanFile) in a forked copy of this
    // process instead of the helper program: the same isolation (a process of
    // its own, ended at the time limit, on a stop and with its caller) without
    // a program to load and start. Only for a caller with a single thread: a
    // fork copies the calling thread alone, and a lock another thread held
    // would stay locked in the copy. An empty function: the helper again.
    // careful, when given, scans the page again in a new copy when the first
    // copy was ended by a signal (the decoding library aborted), within the
    // same time limit: scan may then run the decoders unisolated inside its
    // copy, which saves a fork per decoder call on every page that does not
    // abort.
    void setForkedScan(ScanFunction scan, ScanFunction careful = {})
    {
        m_forked = std::move(scan);
        m_careful = std::move(careful);
    }

    // Next to the running program, in the installed library-executables
    // folder, or in the build's bin folder beside the benchmark folder;
    // BCE_READER_SERVER overrides them.
    static QString helperPath();

private:
    QList<BarcodeResult> scanInForkedCopy(const QString &file, const std::optional<QRect> &rect,
                                          const ReaderSettings &settings, int page) const;
    // One forked copy running scan until deadline; its wait status, its
    // answer into answer. Raises on a stop, at the deadline and when no copy
    // can be made.
    int runForkedCopy(const ScanFunction &scan, const QString &file, const std::optional<QRect> &rect,
                      const ReaderSettings &settings, int page, const QDeadlineTimer &deadline,
                      QByteArray *answer) const;
    [[noreturn]] void timedOut() const;

    int m_timeoutMs = 30000;
    QString m_helper;
    ScanFunction m_forked;
    ScanFunction m_careful;
};

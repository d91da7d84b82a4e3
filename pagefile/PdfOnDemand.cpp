// The PDF backend is a module loaded with the first PDF a program opens. Qt's
// PDF module brings a dozen libraries (networking, Kerberos, a proxy
// resolver) whose loading and relocation every start of barcode-scan paid,
// a tenth of a short scan, whether or not it read a PDF.
#include "PageBackend.h"

#include "AppError.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using OpenFunction = PageFile::Backend *(*)(const QString &path, int dpi);

struct Module
{
    OpenFunction open = nullptr;
    QString why; // when open is null: what went wrong, for the message
};

// The folder of the running program: the build keeps the module beside the
// programs, an installation beside the reader's helper in the
// library-executables folder (BCE_PDF_FROM_BINDIR, relative to the programs'
// folder, as the helper is found).
QString programDir()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QStringLiteral(".");
    return QFileInfo(QString::fromLocal8Bit(buffer, n)).absolutePath();
}

Module load()
{
    const QString dir = programDir();
    Module module;
    for (const QString &candidate : {dir + QStringLiteral("/" BCE_PDF_MODULE),
                                     dir + QStringLiteral("/" BCE_PDF_FROM_BINDIR "/" BCE_PDF_MODULE),
                                     dir + QStringLiteral("/../bin/" BCE_PDF_MODULE)}) {
        if (!QFileInfo::exists(candidate))
            continue;
        void *handle = ::dlopen(QFileInfo(candidate).absoluteFilePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            module.why = QString::fromLocal8Bit(::dlerror());
            return module;
        }
        module.open = reinterpret_cast<OpenFunction>(::dlsym(handle, "bce_open_pdf_pages"));
        if (!module.open)
            module.why = QString::fromLocal8Bit(::dlerror());
        return module;
    }
    module.why = QStringLiteral("%1 nicht gefunden").arg(QStringLiteral(BCE_PDF_MODULE));
    return module;
}

} // namespace

std::unique_ptr<PageFile::Backend> openPdfPages(const QString &path, int dpi)
{
    static const Module module = load();
    if (!module.open)
        throw AppError(QStringLiteral("Die PDF-Datei \"%1\" kann nicht gelesen werden: die PDF-Unterstützung des "
                                      "Programms fehlt oder lässt sich nicht laden (%2).")
                           .arg(path, module.why));
    return std::unique_ptr<PageFile::Backend>(module.open(path, dpi));
}

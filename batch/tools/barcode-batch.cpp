// barcode-batch: runs a document type's stored areas over a folder of scans
// and reports per page and area what was read (see README, "barcode-batch").
#include "BatchProgram.h"
#include "ConnectionString.h"
#include "elosim/SimulatedComponents.h"
#include "BarcodeReaderComponent.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<bool> stopRequested{false};

// The first Ctrl-C stops the run and still writes the reports; a second one
// ends the program at once.
extern "C" void onInterrupt(int)
{
    stopRequested.store(true);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    registerBarcodeReaderComponent();
    registerSimulatedEloClient();

    BatchProgramContext context;
    context.connectionStringFor = connectionStringFor;
    context.stop = &stopRequested;
    context.errIsTerminal = isatty(STDERR_FILENO) != 0;
    return static_cast<int>(RunBatchProgram(app.arguments().mid(1), context));
}
